// Faults of the host around a run: standard output on a full device, a pipe without a reader, a
// closed handle; standard input closed; no controlling terminal; a printer that fails part way
// (a size-limited file, a FIFO nobody reads, a FIFO whose reader goes); resize signals storming
// in while the program draws. Each ends as the program's host decisions say, and a terminal is
// always left as it was found.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "grid_replay.h"
#include "pty_session.h"
#include "support/process_run.h"
#include "support/redirected_stream.h"
#include "support/scratch_directory.h"
#include "support/test_files.h"
#include "terminal_bytes.h"

namespace dmcal::test {
namespace {

using namespace std::chrono_literals;

const std::string kGoodInput = "145\r\n145.6\r\n";

// Enough rejected lines that the output passes the stream's buffer long before the end.
std::string manyRejectedLines() {
  std::string input;
  for (int i = 0; i < 300; ++i)
    input.append("not a number, line ").append(std::to_string(i)) += '\r';
  return input + kGoodInput;
}

std::string temp(const std::string& name) {
  return tempDir() + "dmcal_faults_" + std::to_string(getpid()) + "_" + name;
}

// "\r\n<message> in line <n> of module DMCAL    at address 1F2A:XXXX\r\n"
bool isReport(const std::string& text, const std::string& message, int line) {
  const std::string head = "\r\n" + message + " in line " + std::to_string(line) +
                           " of module DMCAL    at address 1F2A:";
  return text.size() == head.size() + 6 && text.compare(0, head.size(), head) == 0 &&
         text.compare(text.size() - 2, 2, "\r\n") == 0;
}

// The first byte that fails is the CR LF of statement 2: the report names it, and the run ends
// there, whatever would have come later (an overflow in statement 25, many rejected lines). A
// pipe without a reader ends the run quietly.
TEST(StandardOutput, AFailingHandleEndsTheRunAtTheFirstFailedByte) {
  struct Case {
    const char* name;
    StdoutMode mode;
    std::vector<std::string> inputs;
    int status;
    const char* report;  // on standard error; nullptr: standard error stays empty
  };
  const Case cases[] = {
      {"full device",
       StdoutMode::devFull,
       {kGoodInput, manyRejectedLines(), std::string("1E37\r145\r")},
       1,
       "Disk full"},
      {"pipe without reader",
       StdoutMode::closedPipe,
       {kGoodInput, manyRejectedLines()},
       141,
       nullptr},
      {"closed handle", StdoutMode::closed, {kGoodInput}, 1, "Device I/O error"},
  };
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < c.inputs.size(); ++i) {
      SCOPED_TRACE(std::string(c.name) + ", input " + std::to_string(i));
      ProcessOptions options = dmcalWithInput(c.inputs[i]);
      options.stdoutMode = c.mode;
      const ProcessResult run = runProcess(options);
      ASSERT_TRUE(run.status);
      EXPECT_EQ(*run.status, ExitStatus::withCode(c.status));
      if (c.report != nullptr) {
        EXPECT_TRUE(isReport(run.err, c.report, 2)) << run.err;
      } else {
        EXPECT_EQ(run.err, "");
      }
    }
  }
}

TEST(StandardInput, ClosedHandleIsTheEndOfInput) {
  ProcessOptions options = dmcalWithInput("");
  options.stdinMode = StdinMode::closed;
  const ProcessResult run = runProcess(options);
  ASSERT_TRUE(run.status);
  EXPECT_EQ(*run.status, ExitStatus::withCode(1));
  const StreamCheck check = checkRedirectedStream(run.out);
  EXPECT_TRUE(check.ok()) << check.error;
  EXPECT_EQ(check.ending, RunEnding::inputPastEnd);
}

// setsid() and redirected handles: /dev/tty cannot be opened, there is no screen to show, and
// the run is a plain redirected one.
TEST(NoTerminal, RunsAsARedirectedRun) {
  const ProcessResult run = runProcess(dmcalWithInput(kGoodInput));
  ASSERT_TRUE(run.status);
  EXPECT_EQ(*run.status, ExitStatus::withCode(0));
  EXPECT_EQ(run.err, "");
  const StreamCheck check = checkRedirectedStream(run.out);
  EXPECT_TRUE(check.ok()) << check.error;
  EXPECT_EQ(check.ending, RunEnding::complete);
}

// A run in a terminal with some of its standard handles closed (by the shell: exec 0<&-).
PtyOptions inTerminalWith(const std::string& redirection, const std::string& grid = "") {
  PtyOptions options;
  options.path = "/bin/sh";
  options.args = {"-c", "exec \"$0\" " + redirection, DMCAL_BINARY};
  options.env = {{"LC_ALL", "C.UTF-8"}};
  if (!grid.empty()) options.env.emplace_back("DMCAL_DEBUG_GRID", grid);
  return options;
}

// No descriptor the run opens (the keyboard's pipe) can stand in for standard input: the input
// ends at once, and the screen is what the grid says.
TEST(StandardInput, ClosedHandleInATerminal) {
  const std::string grid = temp("stdin_grid");
  unlink(grid.c_str());
  PtySession run(inTerminalWith("<&-", grid));
  const auto status = run.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(1));
  EXPECT_NE(run.screenText().find("Input past end of file in line 13 of module DMCAL"),
            std::string::npos);
  EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
  std::string error;
  const std::vector<GridRecord> records = readGridDump(grid, error);
  EXPECT_EQ(replayAgainstGrids(run.rawLog(), records, 25, 80), "");
  unlink(grid.c_str());
}

// The stream of a closed standard output never reaches the terminal (that opened /dev/tty and
// could have taken its number): the terminal gets the mirror's bytes and the report only. The
// report comes at once, for the statement whose bytes failed, not after the frequencies.
TEST(StandardOutput, ClosedHandleInATerminal) {
  PtySession run(inTerminalWith(">&-"));
  const auto status = run.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(1));
  EXPECT_NE(run.rawLog().find("Device I/O error in line 2 of module DMCAL"), std::string::npos);
  EXPECT_EQ(run.rawLog().find("CQ CQ CQ"), std::string::npos);
  EXPECT_EQ(checkTerminalBytes(run.rawLog(), 25, 80, true), "");
  EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
}

// A process limit (ulimit -u 1, or a full pids cgroup) leaves no thread for the keyboard: the run
// says so in one line, with its status, and the terminal as it was; never an abort. The limit
// counts the processes of a user, so the run is made by one that has none: root only.
TEST(ProcessLimit, NoThreadForTheKeyboardIsAReport) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to run as a user without processes";
  PtyOptions options;
  options.path = "/usr/bin/setpriv";
  options.args = {"--reuid=54321",
                  "--regid=54321",
                  "--clear-groups",
                  "/bin/bash",
                  "-c",
                  "ulimit -u 1 && exec \"$0\"",
                  DMCAL_BINARY};
  // A sanitizer build's leak check runs in a thread of its own at exit, which the limit refuses.
  options.env = {{"ASAN_OPTIONS", "detect_leaks=0"}};
  PtySession run(options);
  const auto status = run.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(71));
  EXPECT_NE(run.screenText().find("dmcal: cannot start the keyboard's thread: Resource "
                                  "temporarily unavailable"),
            std::string::npos)
      << run.screenText();
  EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
}

// Printer echo on from the RX prompt: Ctrl+P while the editor waits, then both frequencies.
struct EchoRun {
  std::optional<ExitStatus> status;
  std::string screen;
  bool terminalRestored = false;
};

// `beforeFirstLine` runs once the program is up (a descriptor the test opens before that would
// be kept by the stand-in shell), `betweenLines` once the TX prompt is shown.
EchoRun runWithEcho(PtyOptions options, const std::function<void()>& beforeFirstLine = nullptr,
                    const std::function<void()>& betweenLines = nullptr) {
  PtySession run(options);
  EchoRun result;
  if (!run.waitForText("?")) return result;
  if (beforeFirstLine) beforeFirstLine();
  run.send("\x10");  // Ctrl+P
  run.pumpFor(100ms);
  run.send("145\r");
  // The TX prompt, or already the report of a failed echo.
  const auto failed = [](const PtySession& s) {
    return s.screenText().find("Hit any key") != std::string::npos;
  };
  if (!run.waitFor([&](const PtySession& s) { return s.rowText(14) == "?" || failed(s); })) {
    return result;
  }
  if (!failed(run)) {
    if (betweenLines) betweenLines();
    run.send("145.6\r");
  }
  // A failed echo ends in a report and the key wait; a key ends that.
  for (int i = 0; i < 50 && !result.status; ++i) {
    if (run.screenText().find("Hit any key") != std::string::npos) run.send("x");
    result.status = run.waitExit(100ms);
  }
  result.screen = run.screenText();
  result.terminalRestored =
      run.termiosAfter() && sameTermios(run.termiosBefore(), *run.termiosAfter());
  return result;
}

PtyOptions withPrinter(const std::string& printer, const std::string& shellPrefix = "") {
  PtyOptions options;
  options.path = "/bin/sh";
  options.args = {"-c", shellPrefix + "exec \"$0\"", DMCAL_BINARY};
  options.env = {{"LC_ALL", "C.UTF-8"}, {"DMCAL_PRINTER", printer}};
  return options;
}

TEST(Printer, SizeLimitedFileFailsPartWayWithADeviceError) {
  const std::string full = temp("printer_full");
  const std::string limited = temp("printer_limited");
  unlink(full.c_str());
  unlink(limited.c_str());
  const EchoRun reference = runWithEcho(withPrinter(full));
  ASSERT_TRUE(reference.status);
  EXPECT_EQ(*reference.status, ExitStatus::withCode(0));
  const std::string echoed = readFile(full);
  ASSERT_GT(echoed.size(), 1024u);

  // Files of at most 512 bytes (ulimit counts 512-byte blocks), SIGXFSZ ignored: write fails
  // with EFBIG once the limit is reached.
  const EchoRun run = runWithEcho(withPrinter(limited, "ulimit -f 1 && trap '' XFSZ && "));
  ASSERT_TRUE(run.status);
  EXPECT_EQ(*run.status, ExitStatus::withCode(1));
  EXPECT_NE(run.screen.find("Device I/O error in line"), std::string::npos) << run.screen;
  EXPECT_TRUE(run.terminalRestored);
  const std::string printed = readFile(limited);
  EXPECT_LT(printed.size(), echoed.size());
  EXPECT_GT(printed.size(), 0u);
  EXPECT_EQ(echoed.compare(0, printed.size(), printed), 0) << "the printer got other bytes";
  unlink(full.c_str());
  unlink(limited.c_str());
}

TEST(Printer, FifoThatNobodyReadsIsAPrinterThatIsNotThere) {
  const std::string fifo = temp("fifo_unread");
  unlink(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const EchoRun run = runWithEcho(withPrinter(fifo));
  ASSERT_TRUE(run.status) << "the run hung on the printer";
  EXPECT_EQ(*run.status, ExitStatus::withCode(1));
  EXPECT_NE(run.screen.find("Device unavailable in line"), std::string::npos) << run.screen;
  EXPECT_TRUE(run.terminalRestored);
  unlink(fifo.c_str());
}

TEST(Printer, FifoWhoseReaderGoesAway) {
  const std::string fifo = temp("fifo_reader_goes");
  unlink(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = -1;
  auto openReader = [&] { reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); };
  // The reader takes what the printer got up to the TX prompt's "? ", then goes.
  auto readThenGo = [&] {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (got.find("MHz)\r\n? ") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      char buffer[256];
      const ssize_t n = read(reader, buffer, sizeof buffer);
      if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
      std::this_thread::sleep_for(1ms);
    }
    close(reader);
  };
  const EchoRun run = runWithEcho(withPrinter(fifo), openReader, readThenGo);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(run.status);
  EXPECT_EQ(*run.status, ExitStatus::withCode(1));
  EXPECT_NE(run.screen.find("Device I/O error in line"), std::string::npos) << run.screen;
  EXPECT_TRUE(run.terminalRestored);
  unlink(fifo.c_str());
}

// Resize signals by the hundred while the program draws (and its writes may be cut short), and
// real size changes among them: the run goes on, and at its end the screen is the grid.
TEST(Signals, ResizeStormsDuringOutput) {
  const std::string grid = temp("storm_grid");
  unlink(grid.c_str());
  PtyOptions options;
  options.path = DMCAL_BINARY;
  options.env = {{"LC_ALL", "C.UTF-8"}, {"DMCAL_DEBUG_GRID", grid}};
  options.rows = 50;
  options.columns = 132;
  PtySession run(options);
  ASSERT_TRUE(run.waitForText("?"));
  std::string line(120, 'x');
  line.append("\xe4\xb8\xad\r");  // a Chinese character, then Enter: "Redo from start"
  for (int i = 0; i < 200; ++i) {
    run.send(line);
    for (int k = 0; k < 5; ++k) run.signal(SIGWINCH);
    if (i == 60) run.resize(30, 70);
    if (i == 120) run.resize(40, 100);
    run.pumpFor(2ms);  // not faster than the keys are taken: a full type-ahead drops keys
  }
  // Once the storm is over and the screen is still, a last rejected line, then both.
  for (std::size_t seen = 0; seen != run.bytesReceived();) {
    seen = run.bytesReceived();
    run.pumpFor(300ms);
  }
  run.send("x\r145\r145.6\r");
  const auto status = run.waitExit();
  ASSERT_TRUE(status) << run.screenText();
  EXPECT_EQ(*status, ExitStatus::withCode(0));
  EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
  std::string error;
  const std::vector<GridRecord> records = readGridDump(grid, error);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(compareWithGrid(run.screen(), records.back()), "");
  EXPECT_EQ(checkTerminalBytes(run.rawLog(), 50, 132, true), "");
  unlink(grid.c_str());
}

}  // namespace
}  // namespace dmcal::test
