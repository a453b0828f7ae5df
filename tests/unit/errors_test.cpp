// Run-time error reports: their exact form, the statement they name, the fatal and start-up
// forms, and the device faults of the printer and of redirected standard output.
#include "console/errors/errors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "calc/texts.h"
#include "console/errors/message_table.h"
#include "console/platform/host/output_stream.h"
#include "console/platform/host/printer.h"
#include "posix/signal_dispositions.h"
#include "support/console_fixture.h"
#include "support/event_keys.h"
#include "support/report_text.h"
#include "support/scratch_directory.h"
#include "support/test_files.h"

namespace dmcal::test {
namespace {

// The two input lines go to the program in this order, and `line` is the statement in which the
// sum first leaves the range.
struct OverflowCase {
  const char* rx;
  const char* tx;
  int line;
};
// A Single reaches about 3.4E38. A hundredfold 3E36 is 3E38 and passes, so that case fails later,
// at the doubling in statement 40, while 1E37 is already too large in statement 25.
const OverflowCase kOverflows[] = {
    {"1E37", "145", 25},
    {"145", "1E37", 26},
    {"3E36", "145", 40},  // 3E38 still fits; (3E38 - 2140) * 2 does not
    {"145", "2E36", 45},
};

// The report's form on redirected output is the end-to-end batch tests' to check; here, that the
// address lies in the code of the statement named.
TEST(OverflowReport, AddressLiesInTheStatementNamed) {
  for (const OverflowCase& c : kOverflows) {
    SCOPED_TRACE(c.rx + std::string(" / ") + c.tx);
    Console fx;
    fx.redirect(std::string(c.rx) + "\r\n" + c.tx + "\r\n");
    EXPECT_EQ(fx.run(), kReportedErrorStatus);
    const std::string& out = fx.platform.stdoutBytes;
    // The report closes with its address, not with a blank before the line end, so the last match
    // of these bytes belongs to the program's own output. The report, with its leading CR LF,
    // starts right behind it.
    const std::string lastRow = " \r\n";  // statement 24
    const std::size_t reportStart = out.rfind(lastRow) + lastRow.size();
    unsigned offset = 0;
    // Called for the offset it hands back; the masked text is dropped here.
    maskAddress(out.substr(reportStart), &offset);
    // Looking the reported offset up in the module's own table must lead back to the statement
    // named, so the test holds no fixed addresses that a changed table would make stale.
    EXPECT_EQ(lookupStatement(mainModule().statementTable, static_cast<std::uint16_t>(offset)),
              c.line);
  }
}

TEST(OverflowReport, OnTheConsoleTheReportIsFollowedByTheKeyWait) {
  for (const OverflowCase& c : kOverflows) {
    SCOPED_TRACE(c.rx + std::string(" / ") + c.tx);
    Console fx;
    // Typed lines end in a bare CR, where the redirected input above has CR LF.
    fx.platform.type(std::string(c.rx) + "\r" + c.tx + "\r");
    fx.platform.pauseTyping();
    // This key answers the wait after the report. It comes behind a pause, apart from the two
    // lines the program asks for.
    fx.platform.type("k");
    EXPECT_EQ(fx.run(), kReportedErrorStatus);
    EXPECT_EQ(fx.row(4), "");  // the report starts at column 1 and still begins with CR LF
    EXPECT_EQ(maskAddress(fx.row(5)), reportLine("Overflow", c.line));
    EXPECT_EQ(fx.row(6), "");
    EXPECT_EQ(fx.row(7), kHitAnyKey);
    // An empty script shows that the wait took the "k"; a run that ended without waiting would
    // leave it over.
    EXPECT_EQ(fx.platform.scriptLeft(), 0u);
    // The prompt in row 7 is followed by a line end, which leaves the cursor at the start of row
    // 8.
    EXPECT_EQ(fx.state.out.cursorRow, 8);
    EXPECT_EQ(fx.state.out.cursorColumn, 1);
  }
}

TEST(Report, StartUpFailureIsTheMessageAloneWithNoKeyWait) {
  struct Case {
    std::uint16_t code;
    std::string text;
  };
  // Both codes are 0x9800 or above, the class whose reports carry neither statement, module nor
  // address.
  for (const Case& c :
       {Case{0x9800, "Requires DOS 2.10 or later"}, Case{0x9802, "Out of memory"}}) {
    {
      Console fx;
      fx.redirect("");
      // Start-up alone, without running the program, gives `raiseError` a run-time to report
      // through while no statement is executing.
      fx.start();
      EXPECT_EQ(statusOf([&] { raiseError(c.code); }), kReportedErrorStatus);
      EXPECT_EQ(fx.platform.stdoutBytes, "\r\n" + c.text + "\r\n");
    }
    {
      Console fx;  // console in and out, and no key for a wait
      fx.start();
      EXPECT_EQ(statusOf([&] { raiseError(c.code); }), kReportedErrorStatus);
      // The leading CR LF moves the text from row 1 to row 2. The empty row 3 below shows that no
      // key prompt follows.
      EXPECT_EQ(fx.row(1), "");
      EXPECT_EQ(fx.row(2), c.text);
      EXPECT_EQ(fx.row(3), "");
    }
  }
}

TEST(Report, FatalFormEndsWithStatus255AndNoKeyWait) {
  {
    Console fx;
    fx.redirect("");
    fx.start();
    // The status is 255 here, not `kReportedErrorStatus`, which tells a fatal stop from a reported
    // error.
    EXPECT_EQ(statusOf([] { fatalStop(0x9A02); }), 255);
    EXPECT_EQ(fx.platform.stdoutBytes,
              "\r\nrun-time error R6002\r\n- floating point not loaded\r\n");
  }
  {
    Console fx;
    fx.start();
    EXPECT_EQ(statusOf([] { fatalStop(0x9A02); }), 255);
    EXPECT_EQ(fx.row(2), "run-time error R6002");
    EXPECT_EQ(fx.row(3), "- floating point not loaded");
    EXPECT_EQ(fx.row(4), "");
  }
}

// A module whose table shares one position among three statements.
constexpr StatementEntry kSharedTable[] = {{0x0010, 1}, {0x0020, 2}, {0x0020, 7},
                                           {0x0020, 3}, {0x0030, 4}, {0x0000, 0}};
constexpr ModuleHeader kTestModule = {
    {0, 0}, {'T', 'E', 'S', 'T', ' ', ' ', ' ', ' '}, 0x0200, 0, 0, 0, 0x0001, kSharedTable};
// Differs from `kTestModule` in one field, 0x0000 for 0x0200, and still points to the table. The
// report must therefore go by that field and not by the pointer.
constexpr ModuleHeader kModuleWithoutTable = {
    {0, 0}, {'T', 'E', 'S', 'T', ' ', ' ', ' ', ' '}, 0x0000, 0, 0, 0, 0x0001, kSharedTable};

TEST(StatementLookup, TakesTheGreatestPositionStrictlyBelowAndOfTiesTheGreatestNumber) {
  struct Case {
    std::uint16_t offset;
    std::optional<std::uint16_t> number;
  };
  // The position must be strictly below the offset: 0x0020 still gives statement 1, and 0x0021
  // reaches the three entries at 0x0020, numbered 2, 7 and 3, of which 7 wins. The closing
  // {0x0000, 0} entry is no match, or 0x0010 would yield 0 and not nothing.
  const Case cases[] = {
      {0x0000, std::nullopt},
      {0x0010, std::nullopt},
      {0x0011, 1},
      {0x0020, 1},
      {0x0021, 7},
      {0x0030, 7},
      {0x0031, 4},
      {0xFFFF, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(lookupStatement(kSharedTable, c.offset), c.number);
  }
}

TEST(Report, FormFollowsTheClassOfTheCode) {
  struct Case {
    const ModuleHeader* module;
    std::uint16_t code;
    std::uint16_t offset;
    std::string body;
  };
  // At 0x0005 no position lies below, so the words "No line number" stand where the number would.
  // Code 0x9400 has that same text as its message and names no statement, although 0x0021 would
  // find 7. The module name keeps its padding to eight characters, hence the wide gap before "at".
  const Case cases[] = {
      {&kTestModule, 6, 0x0021, "Overflow in line 7 of module TEST     at address XXXX:XXXX"},
      {&kTestModule, 6, 0x0005,
       "Overflow in line No line number in module TEST     at address XXXX:XXXX"},
      {&kModuleWithoutTable, 6, 0x0021, "Overflow in module TEST     at address XXXX:XXXX"},
      {&kTestModule, 1, 0x0031,
       "Unprintable error in line 4 of module TEST     at address XXXX:XXXX"},
      {&kTestModule, 0x9000, 0x0011,
       "String space corrupt in line 1 of module TEST     at address XXXX:XXXX"},
      {&kTestModule, 0x9400, 0x0021, "No line number in module TEST     at address XXXX:XXXX"},
      {&kTestModule, 0x9802, 0x0021, "Out of memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Console fx;
    fx.redirect("");
    fx.start(*c.module);
    // `raiseError` takes the statement and the address from this offset, so it has to be set
    // before the call.
    fx.state.faultOffset = c.offset;
    EXPECT_EQ(statusOf([&] { raiseError(c.code); }), kReportedErrorStatus);
    unsigned offset = 0;
    EXPECT_EQ(maskAddress(fx.platform.stdoutBytes, &offset), "\r\n" + c.body + "\r\n");
    // Codes from 0x9800 up print no address, so there is nothing to compare for them.
    if (c.code < 0x9800) {
      EXPECT_EQ(offset, c.offset);
    }
  }
}

TEST(WriteMessage, WritesTheTextAloneAndUnprintableErrorForACodeWithoutOne) {
  struct Case {
    std::uint16_t code;
    std::string text;
  };
  // 0x1006 gives the text of 6, but 0x8001 has a text of its own while 1 has none, so the high
  // bits cannot simply be cut off for every code.
  const Case cases[] = {
      {1, "Unprintable error"},
      {8, "Unprintable error"},
      {77, "Unprintable error"},
      {255, "Unprintable error"},
      {0x8002, "Unprintable error"},
      {0x9A01, "Unprintable error"},
      {6, "Overflow"},
      {0x1006, "Overflow"},
      {0x800A, "line "},
      {0x8001, "Bytes free\r"},
      {0x800D, "*Break*"},
      {0x9AFF, "\r\nrun-time error "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Console fx;
    fx.redirect("");
    fx.start();
    writeMessage(c.code);
    // No line end is added: the CR and LF seen here are part of the stored texts.
    EXPECT_EQ(fx.platform.stdoutBytes, c.text);
  }
}

TEST(MessageTable, HasOneEntryPerCodeInAscendingOrderAndEveryNumberedText) {
  const auto table = messageTable();
  // Stops the test here if it fails, since `back()` on an empty table is undefined.
  ASSERT_FALSE(table.empty());
  EXPECT_EQ(table.back().code, kMessageTableEnd);
  EXPECT_EQ(table.size() - 1, 74u);
  // The bound leaves the end marker out of the comparison. Strictly rising codes also rule out
  // duplicates.
  for (std::size_t i = 1; i + 1 < table.size(); ++i) EXPECT_LT(table[i - 1].code, table[i].code);
  const int numbered[] = {2,  3,  4,  5,  6,  7,  9,  10, 11, 13, 14, 16, 19, 20, 24,
                          25, 27, 39, 40, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 61,
                          62, 63, 64, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76};
  // Checks both directions: a listed number must have a text, and an unlisted one must fall back
  // to "Unprintable error".
  for (int n = 1; n < 255; ++n) {
    const bool listed =
        std::find(std::begin(numbered), std::end(numbered), n) != std::end(numbered);
    EXPECT_EQ(messageText(static_cast<std::uint16_t>(n)) != "Unprintable error", listed) << n;
  }
}

TEST(PrinterEcho, APrinterFileGetsTheBytesThatARedirectedRunWrites) {
  ScratchDirectory scratch;
  const std::string path = scratch.file("printer");
  {
    // The inner scope destroys the console and then the printer it points to before the file is
    // read back below.
    Printer printer(path.c_str());
    Console fx;
    fx.platform.printer = &printer;
    fx.platform.strike(kCtrlP, KeyRole::echo);  // on from statement 1
    fx.platform.type("145\r145.6\r");
    EXPECT_EQ(fx.run(), 0);
  }
  Console redirected;
  redirected.redirect("145\r\n145.6\r\n");
  EXPECT_EQ(redirected.run(), 0);
  EXPECT_EQ(readFile(path), redirected.platform.stdoutBytes);
}

TEST(PrinterEcho, AFailingPrinterEndsTheRunWithTheReportForThePrintingStatement) {
  ScratchDirectory scratch;
  const std::string fifo = scratch.file("nobody-reads");
  // With no process reading it, a FIFO refuses a non-blocking open for writing with ENXIO, which
  // gives the third case.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::optional<std::string> path;
    std::string message;
  };
  const Case cases[] = {
      {std::nullopt, "Device timeout"},                    // no printer attached
      {"/nonexistent-dir/printer", "Device unavailable"},  // ENOENT
      {fifo, "Device unavailable"},                        // ENXIO: nobody is there
      {"/dev/full", "Device I/O error"},                   // ENOSPC on the write
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Printer printer(c.path ? c.path->c_str() : nullptr);
    Console fx;
    fx.platform.printer = &printer;
    fx.platform.strike(kCtrlP, KeyRole::echo);
    fx.platform.pauseTyping();
    fx.platform.type("k");
    EXPECT_EQ(fx.run(), kReportedErrorStatus);
    // Statement 2 ends an empty line: its CR is the first echoed byte.
    EXPECT_EQ(maskAddress(fx.row(3)), reportLine(c.message, 2));
    // One empty row separates report and prompt, as in the overflow reports on the console.
    EXPECT_EQ(fx.row(5), kHitAnyKey);
  }
}

TEST(PrinterEcho, SystemErrorsMapByTheDeviceFaultTable) {
  // A full disk is 57 for the printer, whereas standard output reports it as 61, "Disk full"; the
  // two mappings must stay apart.
  const std::pair<int, DeviceResult> cases[] = {
      {EACCES, 70}, {EPERM, 70}, {EROFS, 70},  {ENOENT, 68}, {ENXIO, 68},
      {ENODEV, 68}, {EIO, 25},   {ENOSPC, 57}, {EISDIR, 57}, {EAGAIN, 57},
  };
  for (const auto& [errnoValue, error] : cases) {
    EXPECT_EQ(deviceErrorFor(errnoValue), error) << errnoValue;
  }
}

TEST(StreamFailure, ReportGoesToStandardErrorWithStatus1AndAClosedPipeEndsQuietly) {
  struct Case {
    DeviceResult failure;
    std::string stderrBytes;
    int status;
  };
  // Standard output is the failed device, so the report goes to standard error. A closed pipe
  // leaves both the report and status 1 out.
  const Case cases[] = {
      {61, "\r\n" + reportLine("Disk full", 2) + "\r\n", 1},
      {57, "\r\n" + reportLine("Device I/O error", 2) + "\r\n", 1},
      {kPipeClosed, "", kPipeClosedStatus},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Console fx;
    fx.redirect("145\r\n145.6\r\n");
    // Set before the run, so the fault strikes at the first output, which the reports place in
    // statement 2.
    fx.platform.stdoutFailure = c.failure;
    EXPECT_EQ(fx.run(), c.status);
    EXPECT_EQ(maskAddress(fx.platform.stderrBytes), c.stderrBytes);
  }
}

TEST(StreamFailure, RealDevicesReportNoSpaceAndAClosedPipe) {
  const std::uint8_t bytes[] = {'o', 'k'};
  {
    // This device opens normally and fails writes with ENOSPC, so the error has to come from the
    // write itself.
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    OutputStream stream(fd);
    // The bytes are only buffered at this point, so the call succeeds; the device's refusal shows
    // at the flush.
    EXPECT_EQ(stream.write(bytes, sizeof bytes), 0);
    EXPECT_EQ(stream.flush(), 61);
    ::close(fd);
  }
  {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    // The run's signal set-up ignores SIGPIPE, so that a closed pipe is a failed write.
    posix::setDisposition(SIGPIPE, SIG_IGN);
    OutputStream stream(ends[1]);
    EXPECT_EQ(stream.write(bytes, sizeof bytes), 0);
    // The read end is closed, so the kernel answers EPIPE, which becomes `kPipeClosed` and not a
    // numbered device error.
    EXPECT_EQ(stream.flush(), kPipeClosed);
    // Signal dispositions belong to the whole process; without this, SIGPIPE would stay ignored
    // for the tests that follow.
    posix::restoreDispositions();
    ::close(ends[1]);
  }
}

}  // namespace
}  // namespace dmcal::test
