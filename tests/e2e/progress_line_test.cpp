// The progress line of the command-line forms, at a pseudo-terminal read through libvterm: a list
// trickled in through a FIFO shows it and it is gone at the end; warnings and rows written to the
// same terminal keep their place; a terminal that cannot redraw a line, -q and --no-progress get
// none; standard error that is not a terminal gets the very bytes it gets without the line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "fifo_trickle.h"
#include "pty_session.h"
#include "support/scratch_directory.h"
#include "support/test_files.h"

namespace dmcal::test {
namespace {

constexpr int kWide = 200;  // a warning names the list, whose path may be long

PtyOptions listFrom(const std::string& list, std::vector<std::string> more = {}) {
  PtyOptions options;
  options.path = DMCAL_BINARY;
  options.args = {"--list", list, "-f", "bits"};
  options.args.insert(options.args.end(), more.begin(), more.end());
  options.env = {{"LC_ALL", "C.UTF-8"}};
  options.columns = kWide;
  return options;
}

bool blank(const PtySession& run) {
  return run.screen().nonBlankRows().empty();
}

// The list form reading a FIFO the test writes to, its rows to a file or the terminal.
class TrickledRun {
  ScratchDirectory scratch_;  // made first, removed last

 public:
  TrickledRun(std::vector<std::string> flags, bool rowsToTerminal = false)
      : fifo(scratch_.file("list")),
        out(scratch_.file("out")),
        list(fifo),
        run(options(fifo, std::move(flags), rowsToTerminal ? "" : out)) {}

  const std::string fifo, out;
  Trickle list;
  PtySession run;

 private:
  static PtyOptions options(const std::string& fifo, std::vector<std::string> flags,
                            const std::string& out) {
    PtyOptions options = listFrom(fifo, std::move(flags));
    options.stdoutFile = out;
    return options;
  }
};

// Without --progress the line comes once the run has gone on for a second: here while the
// program waits for its next line, which is what a stalled source looks like.
TEST(ProgressLine, ShowsWhileAListTricklesInAndIsGoneAtTheEnd) {
  TrickledRun t({});
  ASSERT_TRUE(t.list.open(t.run));
  t.list.send("145 145.6\n");
  ASSERT_TRUE(t.run.waitForText("dmcal: 1 row read, 32 B written in 0:0")) << t.run.screenText();
  EXPECT_EQ(t.run.cursorRow(), 1);
  t.list.send("# a comment\n146 146.6\n");
  ASSERT_TRUE(t.run.waitForText("dmcal: 3 rows read, 64 B written in 0:0")) << t.run.screenText();
  t.list.close();
  EXPECT_EQ(t.run.waitExit(), ExitStatus::withCode(0));
  EXPECT_TRUE(blank(t.run)) << t.run.screenText();
  EXPECT_EQ(t.run.cursorRow(), 1);
  EXPECT_EQ(t.run.cursorColumn(), 1);
  EXPECT_EQ(readFile(t.out), "011000001001000 011100011100000\n011000010101100 011100101000100\n");
}

// A warning takes the line's place and the line comes again below it; at the end the warnings
// stand as they were written, one a row, and the line is gone.
TEST(ProgressLine, WarningsKeepTheirPlace) {
  TrickledRun t({"--progress"});
  ASSERT_TRUE(t.list.open(t.run));
  t.list.send("145 145.6\n");
  ASSERT_TRUE(t.run.waitForText("1 row read")) << t.run.screenText();
  const std::string warning2 =
      "dmcal: " + t.fifo + ":2: RX '145.601': off the 5 kHz raster, rounded to 145.6 MHz";
  const std::string warning3 =
      "dmcal: " + t.fifo + ":3: TX '146.602': off the 5 kHz raster, rounded to 146.6 MHz";
  t.list.send("145.601 145.6\n");
  ASSERT_TRUE(t.run.waitFor([&](const PtySession& s) {
    return s.rowText(1) == warning2 && s.rowText(2).find("2 rows read") == 7;
  })) << t.run.screenText();
  t.list.send("146 146.602\n");
  ASSERT_TRUE(t.run.waitFor([&](const PtySession& s) {
    return s.rowText(2) == warning3 && s.rowText(3).find("3 rows read") == 7;
  })) << t.run.screenText();
  t.list.close();
  EXPECT_EQ(t.run.waitExit(), ExitStatus::withCode(0));
  EXPECT_EQ(t.run.screen().nonBlankRows(), (std::vector<std::string>{warning2, warning3}));
  EXPECT_EQ(t.run.cursorRow(), 3);
  EXPECT_EQ(t.run.cursorColumn(), 1);
}

// Rows written to the line's own terminal still come as soon as their lines are read, each in the
// line's place.
TEST(ProgressLine, RowsOnTheSameTerminalKeepTheirPlace) {
  TrickledRun t({"--progress"}, true);
  ASSERT_TRUE(t.list.open(t.run));
  t.list.send("145 145.6\n");
  ASSERT_TRUE(t.run.waitFor([](const PtySession& s) {
    return s.rowText(1) == "011000001001000 011100011100000" &&
           s.rowText(2).find("1 row read") == 7;
  })) << t.run.screenText();
  t.list.send("146 146.6\n");
  ASSERT_TRUE(t.run.waitFor([](const PtySession& s) {
    return s.rowText(2) == "011000010101100 011100101000100" &&
           s.rowText(3).find("2 rows read") == 7;
  })) << t.run.screenText();
  t.list.close();
  EXPECT_EQ(t.run.waitExit(), ExitStatus::withCode(0));
  EXPECT_EQ(t.run.screen().nonBlankRows(),
            (std::vector<std::string>{"011000001001000 011100011100000",
                                      "011000010101100 011100101000100"}));
}

// A run ended by a signal takes the line with it, and ends by that signal.
TEST(ProgressLine, ASignalThatEndsTheRunErasesTheLine) {
  for (const int sig : {SIGINT, SIGTERM, SIGPIPE}) {
    SCOPED_TRACE(sig);
    TrickledRun t({"--progress"});
    ASSERT_TRUE(t.list.open(t.run));
    t.list.send("145 145.6\n");
    ASSERT_TRUE(t.run.waitForText("1 row read")) << t.run.screenText();
    t.run.signal(sig);
    EXPECT_EQ(t.run.waitExit(), ExitStatus::bySignal(sig));
    EXPECT_TRUE(blank(t.run)) << t.run.screenText();
  }
}

// A job in the background draws no line (it would take away what is typed at the shell), though
// its rows still reach the terminal.
TEST(ProgressLine, NoneInTheBackground) {
  ScratchDirectory scratch;
  const std::string fifo = scratch.file("list");
  Trickle list(fifo);
  PtyOptions options = listFrom(fifo, {"--progress"});
  options.job = Job::background;
  PtySession run(options);
  ASSERT_TRUE(list.open(run));
  list.send("145 145.6\n");
  ASSERT_TRUE(run.waitForText("011000001001000 011100011100000")) << run.screenText();
  list.send("146 146.6\n");
  ASSERT_TRUE(run.waitForText("011000010101100 011100101000100")) << run.screenText();
  list.close();
  EXPECT_EQ(run.waitExit(), ExitStatus::withCode(0));
  EXPECT_EQ(run.rawLog().find("rows read"), std::string::npos) << run.rawLog();
}

// What the terminal gets for a short run of a regular file, by TERM and the options: the line
// drawn with the entry's own controls (and the share of the file read), a summary where the entry
// cannot redraw a line and --progress asked for it, or nothing.
TEST(ProgressLine, ByTerminalAndOptions) {
  ScratchDirectory scratch;
  const std::string listFile = scratch.file("list");
  {
    const int fd = ::open(listFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string lines = "145 145.6\n146 146.6\n";
    ASSERT_EQ(::write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    ::close(fd);
  }
  enum class Shown { line, summary, nothing };
  struct Case {
    const char* term;
    std::vector<std::string> options;
    Shown shown;
    const char* clearToEnd;  // the entry's el, for a line
  };
  const Case cases[] = {
      {"xterm-256color", {"--progress"}, Shown::line, "\x1b[K"},
      {"xterm-256color", {"-q", "--progress"}, Shown::line, "\x1b[K"},
      {"vt52", {"--progress"}, Shown::line, "\x1bK"},
      {"xterm-256color", {"--progress", "--no-progress"}, Shown::nothing, ""},
      {"xterm-256color", {"-q"}, Shown::nothing, ""},
      {"dumb", {"--progress"}, Shown::summary, ""},
      {"", {"--progress"}, Shown::summary, ""},
      {"no-such-terminal", {"--progress"}, Shown::line, "\x1b[K"},
      {"dumb", {}, Shown::nothing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("TERM=") + c.term + " " + testing::PrintToString(c.options));
    PtyOptions options = listFrom(listFile, c.options);
    options.env.emplace_back("TERM", c.term);
    options.stdoutFile = scratch.file("out");
    PtySession run(options);
    ASSERT_EQ(run.waitExit(), ExitStatus::withCode(0));
    const std::string& log = run.rawLog();
    switch (c.shown) {
      case Shown::line:
        EXPECT_EQ(log.find("\rdmcal: 0 rows read, 0 B written in 0:00 (0 rows/s); 0%" +
                           std::string(c.clearToEnd)),
                  0u)
            << testing::PrintToString(log);
        EXPECT_EQ(log.substr(log.size() - 1 - std::string(c.clearToEnd).size()),
                  "\r" + std::string(c.clearToEnd))
            << testing::PrintToString(log);
        // The emulated screen is a VT100's, which knows no VT52 control.
        if (std::string(c.term) != "vt52") {
          EXPECT_TRUE(blank(run)) << run.screenText();
        }
        break;
      case Shown::summary:
        EXPECT_EQ(log.rfind("dmcal: 2 rows read, 64 B written in 0:00 (", 0), 0u)
            << testing::PrintToString(log);
        EXPECT_EQ(log.find_first_of("\x1b\r"), log.size() - 2) << testing::PrintToString(log);
        EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
        break;
      case Shown::nothing:
        EXPECT_EQ(log, "");
        break;
    }
  }
}

// With standard error in a file, the line makes no difference to any byte the run writes: a list
// with warnings and a bad line, read from a FIFO and from a file.
TEST(ProgressLine, StandardErrorInAFileIsByteForByteTheSame) {
  ScratchDirectory scratch;
  const std::string lines = "145 145.6\n145.601 145.6\nx 146\n146 146.602 label\n";
  const std::string listFile = scratch.file("list");
  {
    const int fd = ::open(listFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    ::close(fd);
  }
  struct Result {
    std::string out, err;
  };
  const auto runWith = [&](const std::vector<std::string>& flags, bool trickled) {
    const std::string list = trickled ? scratch.file("fifo") : listFile;
    std::optional<Trickle> fifo;
    if (trickled) fifo.emplace(list);
    const std::string out = scratch.file("out"), err = scratch.file("err");
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    PtyOptions options = listFrom(list, flags);
    options.args[3] = "table";
    options.stdoutFile = out;
    options.stderrFd = errFd;
    PtySession run(options);
    ::close(errFd);
    if (fifo) {
      EXPECT_TRUE(fifo->open(run));
      fifo->send(lines);
      fifo->close();
    }
    EXPECT_EQ(run.waitExit(), ExitStatus::withCode(1));
    EXPECT_EQ(run.rawLog(), "") << "the terminal got bytes";
    if (trickled) ::unlink(list.c_str());
    return Result{readFile(out), readFile(err)};
  };
  for (const bool trickled : {false, true}) {
    SCOPED_TRACE(trickled ? "FIFO" : "file");
    const Result without = runWith({"--no-progress"}, trickled);
    EXPECT_NE(without.err.find(":3: RX 'x': not a number\n"), std::string::npos) << without.err;
    for (const auto& flags : {std::vector<std::string>{}, {"--progress"}}) {
      const Result with = runWith(flags, trickled);
      EXPECT_EQ(with.out, without.out);
      EXPECT_EQ(with.err, without.err);
    }
  }
}

}  // namespace
}  // namespace dmcal::test
