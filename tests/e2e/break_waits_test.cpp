// A break reaches the run wherever it waits or works through a long input: a read of a pipe
// that brings nothing, an endless input, a write to a pipe nobody reads, a printer that takes no
// byte. Each run is interrupted once it is seen waiting, and must end by itself with "*Break*"
// where it can still be written; the limit of every run only catches a hang. The faults at the
// edges that need the real kernel (a directory as input, a terminal that is not the session's,
// an inherited ignore of the interrupt) are here too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "pty_session.h"
#include "support/process_run.h"
#include "support/redirected_stream.h"
#include "support/same_termios.h"
#include "support/scratch_directory.h"
#include "support/test_files.h"
#include "support/test_pipe.h"

namespace dmcal::test {
namespace {

using namespace std::chrono_literals;

constexpr int kRuns = 3;
const std::string kPrompt = "MHz)\r\n? ";

std::string rejectedLines(int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += "x\r";
  return lines;
}

// Redirected runs, each interrupted (SIGINT) once it shows the wait: it ends with status 0 and no
// report, and the stream, where it can take bytes, ends in "*Break*".
TEST(BreakReachesEveryWait, RedirectedRuns) {
  ScratchDirectory scratch;
  const std::string bad = scratch.file("bad.in");
  std::ofstream(bad, std::ios::binary) << rejectedLines(3'000'000);
  const int zero = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
  const int badInput = ::open(bad.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(zero, 0);
  ASSERT_GE(badInput, 0);
  struct Case {
    const char* name;
    int input;        // -1: a pipe that brings nothing
    bool outputRead;  // false: a pipe nobody reads
    std::string seen;
  };
  const Case cases[] = {
      {"a read of a pipe that brings nothing", -1, true, kPrompt},
      {"one endless input line", zero, true, kPrompt},
      {"millions of rejected lines", badInput, true, "Redo from start"},
      {"a write to a pipe nobody reads", badInput, false, ""},
  };
  for (const Case& c : cases) {
    for (int run = 0; run < kRuns; ++run) {
      SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run));
      TestPipe input, output;
      if (c.input >= 0) ::lseek(c.input, 0, SEEK_SET);
      ProcessOptions options = dmcalWithInput("");
      options.stdinMode = StdinMode::descriptor;
      options.stdinFd = c.input >= 0 ? c.input : input.ends[0];
      options.stdoutMode = c.outputRead ? StdoutMode::pipe : StdoutMode::descriptor;
      options.stdoutFd = output.ends[1];
      // A pipe nobody reads is seen full: 64 KiB less what one more write could add.
      options.signalWhen = [&](const std::string& shown) {
        return c.outputRead ? shown.ends_with(c.seen) || shown.find(c.seen) != std::string::npos
                            : output.waiting() >= 56 * 1024;
      };
      const ProcessResult result = runProcess(options);
      ASSERT_TRUE(result.status) << "the break did not end the run";
      EXPECT_EQ(*result.status, ExitStatus::withCode(0));
      EXPECT_EQ(result.err, "");
      if (c.outputRead) {
        EXPECT_TRUE(result.out.ends_with("*Break*")) << result.out.substr(0, 200);
      }
    }
  }
  ::close(zero);
  ::close(badInput);
}

// The run was started with the interrupt ignored (a background job of a shell without job
// control): it stays ignored, and the run goes on to its end.
TEST(BreakReachesEveryWait, AnInheritedIgnoreOfTheInterruptStays) {
  TestPipe input;
  ProcessOptions options = dmcalWithInput("");
  options.stdinMode = StdinMode::descriptor;
  options.stdinFd = input.ends[0];
  options.stdoutMode = StdoutMode::pipe;
  options.interruptIgnored = true;
  options.signalWhen = [](const std::string& shown) { return shown.ends_with(kPrompt); };
  options.afterSignal = [&] {
    const std::string lines = "145\r\n145.6\r\n";
    ASSERT_EQ(::write(input.ends[1], lines.data(), lines.size()), ssize_t(lines.size()));
    ::close(input.ends[1]);
    input.ends[1] = -1;
  };
  const ProcessResult result = runProcess(options);
  ASSERT_TRUE(result.status);
  EXPECT_EQ(*result.status, ExitStatus::withCode(0));
  const StreamCheck check = checkRedirectedStream(result.out);
  EXPECT_TRUE(check.ok()) << check.error;
  EXPECT_EQ(check.ending, RunEnding::complete);
}

// A read error is a device error of the statement reading, not the end of input.
TEST(StandardInput, ADirectoryIsADeviceError) {
  const int directory = ::open(tempDir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  ProcessOptions options = dmcalWithInput("");
  options.stdinMode = StdinMode::descriptor;
  options.stdinFd = directory;
  const ProcessResult result = runProcess(options);
  ::close(directory);
  ASSERT_TRUE(result.status);
  EXPECT_EQ(*result.status, ExitStatus::withCode(1));
  EXPECT_NE(result.out.find("? \r\nDevice I/O error in line 13 of module DMCAL"), std::string::npos)
      << result.out;
}

PtyOptions terminalRun() {
  PtyOptions options;
  options.path = DMCAL_BINARY;
  options.env = {{"LC_ALL", "C.UTF-8"}};
  return options;
}

// At the terminal, standard input a pipe that brings nothing, or an endless file: Ctrl+C typed
// ends the run, with "*Break*" on the screen and the terminal as it was.
TEST(BreakReachesEveryWait, TypedAtTheTerminalWhileTheInputIsRedirected) {
  for (const bool endless : {false, true}) {
    for (int run = 0; run < kRuns; ++run) {
      SCOPED_TRACE(std::string(endless ? "/dev/zero" : "a pipe") + ", run " + std::to_string(run));
      TestPipe input;
      PtyOptions options = terminalRun();
      if (endless) {
        options.stdinFile = "/dev/zero";
      } else {
        options.stdinFd = input.ends[0];
      }
      PtySession session(options);
      // An input that never waits leaves nothing to show until the run ends: the break is typed
      // while it reads, whenever that is.
      if (endless) {
        session.pumpFor(200ms);
      } else {
        ASSERT_TRUE(session.waitFor([](const PtySession& s) { return s.rowText(12) == "?"; }));
      }
      session.send("\x03");
      const auto status = session.waitExit();
      ASSERT_TRUE(status) << "the break did not end the run";
      EXPECT_EQ(*status, ExitStatus::withCode(0));
      EXPECT_NE(session.screenText().find("*Break*"), std::string::npos) << session.screenText();
      if (!endless) {
        EXPECT_EQ(session.rowText(12), "? *Break*");
      }
      EXPECT_TRUE(sameTermios(session.termiosBefore(), *session.termiosAfter()));
    }
  }
}

// Ctrl+C while the terminal's output is stopped (Ctrl+S at an outer terminal) and the run waits
// to write to it: the break ends that wait, and the run ends without waiting for its output to
// drain.
TEST(BreakReachesEveryWait, TypedWhileTheTerminalsOutputIsStopped) {
  TestPipe input;
  PtyOptions options = terminalRun();
  options.stdinFd = input.ends[0];
  PtySession session(options);
  ASSERT_TRUE(session.waitFor([](const PtySession& s) { return s.rowText(12) == "?"; }));
  const std::string terminal = "/proc/" + std::to_string(session.pid()) + "/fd/1";
  const int fd = ::open(terminal.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << terminal << ": " << std::strerror(errno);
  ASSERT_EQ(::tcflow(fd, TCOOFF), 0);
  // One rejected line at a time, each taken and shown before the next, until one stays unread:
  // the run is held by the terminal.
  for (int line = 0; line < 1000; ++line) {
    ASSERT_EQ(::write(input.ends[1], "x\r", 2), 2);
    pollfd none{-1, 0, 0};
    for (int look = 0; look < 100 && input.waiting() > 0; ++look) ::poll(&none, 1, 5);
    if (input.waiting() > 0) break;
  }
  ASSERT_GT(input.waiting(), 0) << "the run never waited for the stopped terminal";
  session.send("\x03");
  // The run must end while the output is still stopped (the session sees its end only once the
  // terminal is closed): until then its process is there and no zombie.
  const std::string stat = "/proc/" + std::to_string(session.pid()) + "/stat";
  bool ended = false;
  for (int i = 0; i < 2000 && !ended; ++i) {
    const std::string text = readFile(stat);
    const std::size_t close = text.rfind(')');
    ended = text.empty() || (close != std::string::npos && text.compare(close, 3, ") Z") == 0);
    if (!ended) std::this_thread::sleep_for(5ms);
  }
  ::tcflow(fd, TCOON);
  ::close(fd);
  const auto status = session.waitExit();
  ASSERT_TRUE(ended) << "the run hung on the stopped terminal";
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(0));
  EXPECT_TRUE(sameTermios(session.termiosBefore(), *session.termiosAfter()));
}

// A printer on a FIFO whose reader reads nothing (its pipe full from the start): the echo of the
// typed line waits for it. It times out as error 24 after ten seconds; Ctrl+C ends the wait
// before that.
TEST(BreakReachesEveryWait, AStalledPrinter) {
  for (const bool typeBreak : {true, false}) {
    SCOPED_TRACE(typeBreak ? "Ctrl+C" : "the printer's time-out");
    ScratchDirectory scratch;
    const std::string fifo = scratch.file("stalled");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int filler = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'x');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    PtyOptions options = terminalRun();
    options.env.emplace_back("DMCAL_PRINTER", fifo);
    PtySession session(options);
    ASSERT_TRUE(session.waitFor([](const PtySession& s) { return s.rowText(12) == "?"; }));
    session.send("\x10");  // Ctrl+P: echo on
    session.pumpFor(100ms);
    session.send("145\r");
    if (typeBreak) {
      ASSERT_TRUE(session.waitForText("? 145"));
      session.send("\x03");
    }
    ASSERT_TRUE(session.waitForText("Hit any key", 30s)) << "the run hung on the printer";
    // Keys typed before the key wait begins are discarded: one until the run ends.
    std::optional<ExitStatus> status;
    for (int i = 0; i < 100 && !(status = session.waitExit(300ms)); ++i) session.send("x");
    ASSERT_TRUE(status) << "the run hung on the printer";
    const std::string screen = session.screenText();
    if (typeBreak) {
      EXPECT_EQ(*status, ExitStatus::withCode(0));
      EXPECT_NE(screen.find("*Break*"), std::string::npos) << screen;
      EXPECT_EQ(screen.find("Device timeout"), std::string::npos) << screen;
    } else {
      EXPECT_EQ(*status, ExitStatus::withCode(1));
      EXPECT_NE(screen.find("Device timeout in line 13 of module DMCAL"), std::string::npos)
          << screen;
    }
    EXPECT_TRUE(sameTermios(session.termiosBefore(), *session.termiosAfter()));
    ::close(reader);
    ::close(filler);
  }
}

// `setsid -w dmcal > out` at a terminal: standard input is a terminal that is not the run's
// controlling one. The run shows its screen there and reads its keys; it never hangs itself up,
// and Ctrl+Z there rings the bell instead of stopping the shell's processes.
TEST(TerminalOfAnotherSession, IsTheScreenAndCtrlZIsAKey) {
  ScratchDirectory scratch;
  const std::string out = scratch.file("out");
  PtyOptions options = terminalRun();
  options.path = "/usr/bin/setsid";
  options.args = {"-w", DMCAL_BINARY};
  options.stdoutFile = out;
  PtySession session(options);
  // The first frame: the screen is this terminal.
  ASSERT_TRUE(session.waitFor([](const PtySession& s) { return s.bytesReceived() > 0; }));
  const std::size_t bells = std::count(session.rawLog().begin(), session.rawLog().end(), '\a');
  session.send("\x1a");
  ASSERT_TRUE(session.waitFor([&](const PtySession& s) {
    return std::count(s.rawLog().begin(), s.rawLog().end(), '\a') > std::ptrdiff_t(bells);
  }));
  session.send("145\r145.6\r");
  const auto status = session.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(0));
  const StreamCheck check = checkRedirectedStream(readFile(out));
  EXPECT_TRUE(check.ok()) << check.error;
  EXPECT_EQ(check.ending, RunEnding::complete);
  EXPECT_TRUE(sameTermios(session.termiosBefore(), *session.termiosAfter()));
}

// `dmcal < in > /dev/full &` with `stty tostop`: the report on standard error, the terminal, is
// written from the background; the job never stops on it.
TEST(InTheBackground, TheRunNeverStopsOnTheTerminal) {
  ScratchDirectory scratch;
  const std::string input = scratch.file("in");
  std::ofstream(input, std::ios::binary) << "145\r\n145.6\r\n";
  PtyOptions options = terminalRun();
  options.path = "/bin/sh";
  options.args = {"-c",
                  "set -m; stty tostop; \"$0\" < \"$1\" > /dev/full & wait $!; echo \"status $?\"",
                  DMCAL_BINARY, input};
  PtySession session(options);
  ASSERT_TRUE(session.waitForText("status ")) << "the job stopped: " << session.screenText();
  EXPECT_NE(session.screenText().find("Disk full in line 2 of module DMCAL"), std::string::npos)
      << session.screenText();
  EXPECT_NE(session.screenText().find("status 1"), std::string::npos) << session.screenText();
}

// `ulimit -f 1; dmcal --list big > f`: the file-size limit is a failed write with its report and
// status 1, not a death by SIGXFSZ with no word said.
TEST(CommandLineForms, AFileSizeLimitIsAFailedWrite) {
  ScratchDirectory scratch;
  const std::string list = scratch.file("big.list");
  {
    std::ofstream file(list, std::ios::binary);
    for (int i = 0; i < 20'000; ++i) file << "145 145.6 ch" << i << '\n';
  }
  ProcessOptions options = dmcalWithInput("");
  options.argv = {DMCAL_BINARY, "--list", list};
  options.fileSizeLimit = 4096;
  const ProcessResult result = runProcess(options);
  ASSERT_TRUE(result.status);
  EXPECT_EQ(*result.status, ExitStatus::withCode(1));
  EXPECT_EQ(result.err, "dmcal: standard output: File too large\n");
  EXPECT_EQ(result.out.size(), 4096u);
}

// `ulimit -n 4` at a terminal: no descriptors are left for the wake-up pipes. The run goes on
// without them: it ends by itself without waiting for one more key, and SIGTERM still puts the
// terminal back.
TEST(NoDescriptorsLeft, TheRunGoesOnAndEveryEndRestoresTheTerminal) {
  if (sanitizerBuild()) GTEST_SKIP() << "the sanitizers' run-time cannot start with 4 descriptors";
  for (const bool terminate : {false, true}) {
    SCOPED_TRACE(terminate ? "SIGTERM" : "to its end");
    PtyOptions options = terminalRun();
    options.path = "/bin/sh";
    // Descriptor 3 free (whatever the test's runner left open there): the loader and the
    // terminal's entry still open their files one at a time; no pipe's pair fits.
    options.args = {"-c", "exec 3>&- && ulimit -n 4 && exec \"$0\"", DMCAL_BINARY};
    PtySession session(options);
    ASSERT_TRUE(session.waitFor([](const PtySession& s) { return s.rowText(12) == "?"; }));
    if (terminate) {
      session.signal(SIGTERM);
    } else {
      session.send("145\r145.6\r");
    }
    const auto status = session.waitExit();
    ASSERT_TRUE(status) << "the run waits for a key at its end";
    EXPECT_EQ(*status, terminate ? ExitStatus::bySignal(SIGTERM) : ExitStatus::withCode(0));
    EXPECT_TRUE(sameTermios(session.termiosBefore(), *session.termiosAfter()));
  }
}

}  // namespace
}  // namespace dmcal::test
