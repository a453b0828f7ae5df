// Output that keeps pace with the run: a redirected standard output has every finished
// statement's bytes, and the terminal shows the screen, whenever the program waits, blocks or is
// ended by a signal; handles that say "try again" are waited on; a file-size limit is a failed
// write with its report.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "pty_session.h"
#include "support/process_run.h"
#include "support/redirected_stream.h"
#include "support/scratch_directory.h"
#include "support/test_files.h"

namespace dmcal::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The whole stream of a run with 145 and 145.6.
std::string goodRun() {
  return readFile(std::string(DMCAL_TEST_DATA) + "/run_145_145.6.txt");
}

// The stream up to and including the `n`th "? " (the opening screen and the RX prompt's for 1).
std::string upToPrompt(const std::string& stream, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) at = stream.find("? ", at) + 2;
  return stream.substr(0, at);
}

// dmcal without a terminal, its standard input and output on pipes that the test holds, as a
// program that drives it holds them.
class PipedRun {
 public:
  struct Options {
    bool stdinNonBlocking = false;   // the program's end of the input pipe
    bool stdoutNonBlocking = false;  // the program's end of the output pipe
    int stdoutPipeSize = 0;          // 0: the system's default
  };

  explicit PipedRun(const Options& options) {
    // A program that has ended shows as EPIPE on send, not as the end of the test binary.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    if (options.stdinNonBlocking) fcntl(in[0], F_SETFL, O_NONBLOCK);
    if (options.stdoutNonBlocking) fcntl(out[1], F_SETFL, O_NONBLOCK);
    if (options.stdoutPipeSize > 0) fcntl(out[1], F_SETPIPE_SZ, options.stdoutPipeSize);
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      char* argv[] = {const_cast<char*>(DMCAL_BINARY), nullptr};
      char* envp[] = {const_cast<char*>("LC_ALL=C.UTF-8"), nullptr};
      execve(argv[0], argv, envp);
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
  ~PipedRun() {
    closeInput();
    if (output_ >= 0) close(output_);
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  PipedRun(const PipedRun&) = delete;
  PipedRun& operator=(const PipedRun&) = delete;

  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = write(input_, bytes.data(), bytes.size());
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  void closeInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }

  // Reads until `done` holds for what arrived; false when the output ends or the timeout passes
  // first.
  bool readUntil(const std::function<bool(const std::string&)>& done) {
    const auto deadline = Clock::now() + kDefaultTimeout;
    while (!done(out_)) {
      pollfd p{output_, POLLIN, 0};
      if (Clock::now() > deadline || poll(&p, 1, 10) < 0) return false;
      if (p.revents == 0) continue;
      char buffer[65536];
      const ssize_t n = read(output_, buffer, sizeof buffer);
      if (n <= 0) return false;
      out_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  void readToEnd() {
    readUntil([](const std::string&) { return false; });
  }

  // Bytes written and not yet read.
  int unread() const {
    int n = 0;
    ioctl(output_, FIONREAD, &n);
    return n;
  }
  bool exited() {
    int status = 0;
    if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = WIFEXITED(status) ? ExitStatus::withCode(WEXITSTATUS(status))
                                  : ExitStatus::bySignal(WTERMSIG(status));
    }
    return status_.has_value();
  }
  std::optional<ExitStatus> waitExit() {
    const auto deadline = Clock::now() + kDefaultTimeout;
    while (!exited() && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    return status_;
  }

  // Waits until the program sleeps (it waits for its input) or has ended, so that what it does
  // with an input that is not there yet is seen, whatever the scheduler does.
  void waitUntilAsleepOrEnded() {
    const auto deadline = Clock::now() + kDefaultTimeout;
    while (Clock::now() < deadline) {
      std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
      std::string pid, name;
      char state = 'X';
      stat >> pid >> name >> state;
      if (state == 'S' || state == 'Z' || state == 'X') return;
      std::this_thread::sleep_for(1ms);
    }
  }

  const std::string& out() const { return out_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string out_;
  std::optional<ExitStatus> status_;
};

// A driver that answers each "? " once it has read it: the opening screen and the prompt reach it
// while the program waits for the line, also when its input pipe is non-blocking and the lines
// come later (only a read of 0 bytes is the end of input, not "try again").
TEST(RedirectedPace, ADriverSeesEachPromptBeforeItAnswers) {
  const std::string expected = goodRun();
  for (bool nonBlocking : {false, true}) {
    SCOPED_TRACE(nonBlocking ? "non-blocking input" : "blocking input");
    PipedRun run({.stdinNonBlocking = nonBlocking});
    const auto atPrompt = [](const std::string& out) { return out.ends_with("? "); };
    ASSERT_TRUE(run.readUntil(atPrompt)) << run.out();
    EXPECT_EQ(run.out(), upToPrompt(expected, 1));
    run.waitUntilAsleepOrEnded();
    run.send("145\r\n");
    ASSERT_TRUE(run.readUntil([&](const std::string& out) {
      return out.size() > upToPrompt(expected, 1).size() && atPrompt(out);
    })) << run.out();
    EXPECT_EQ(run.out(), upToPrompt(expected, 2));
    run.waitUntilAsleepOrEnded();
    run.send("145.6\r\n");
    run.readToEnd();
    EXPECT_EQ(run.out(), expected);
    EXPECT_EQ(run.waitExit(), ExitStatus::withCode(0));
  }
}

// A reader that lets a small non-blocking pipe fill up before each read: the program waits for
// room every time ("try again") and the stream arrives whole.
TEST(RedirectedPace, NonBlockingOutputPipeWithASlowReaderIsWaitedOn) {
  std::string input;
  for (int i = 0; i < 300; ++i)
    input.append("not a number, line ").append(std::to_string(i)) += '\r';
  input += "145\r\n145.6\r\n";
  PipedRun run({.stdoutNonBlocking = true, .stdoutPipeSize = 4096});
  run.send(input);
  run.closeInput();
  // Each time: wait until the pipe is full (the next statement's bytes do not fit) or the
  // program has ended, then empty it.
  for (;;) {
    const auto deadline = Clock::now() + kDefaultTimeout;
    while (run.unread() < 4096 - 256 && !run.exited() && Clock::now() < deadline) {
      std::this_thread::sleep_for(1ms);
    }
    if (run.exited() || Clock::now() >= deadline) break;
    const std::size_t wanted = run.out().size() + static_cast<std::size_t>(run.unread());
    ASSERT_TRUE(run.readUntil([&](const std::string& out) { return out.size() >= wanted; }));
  }
  run.readToEnd();
  EXPECT_EQ(run.waitExit(), ExitStatus::withCode(0));
  const StreamCheck check = checkRedirectedStream(run.out());
  EXPECT_TRUE(check.ok()) << check.error;
  EXPECT_EQ(check.ending, RunEnding::complete);
  EXPECT_EQ(check.rejectedLines, 300);
}

// `dmcal > out` in a terminal, ended by a signal while it waits for the TX line: the file holds
// every byte the run wrote up to the TX prompt's "? ", and the terminal is as it was.
TEST(RedirectedPace, EndingSignalLeavesEveryFinishedStatementInTheFile) {
  const std::string expected = upToPrompt(goodRun(), 2);
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    test::ScratchDirectory dir("dmcal_pace");
    const std::string out = dir.file("out");
    PtyOptions options;
    options.path = DMCAL_BINARY;
    options.env = {{"LC_ALL", "C.UTF-8"}};
    options.stdoutFile = out;
    PtySession run(options);
    const auto fileHas = [&](const std::string& bytes) {
      return run.waitFor([&](const PtySession&) { return readFile(out) == bytes; });
    };
    ASSERT_TRUE(fileHas(upToPrompt(expected, 1))) << readFile(out);
    run.send("145\r");
    ASSERT_TRUE(fileHas(expected)) << readFile(out);
    run.signal(sig);
    EXPECT_EQ(run.waitExit(), ExitStatus::bySignal(sig));
    EXPECT_EQ(readFile(out), expected);
    EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
  }
}

// Standard input from a pipe that brings its lines late, the terminal as standard output: the
// opening screen is drawn, with the cursor hidden, while the program waits for the first line,
// and so is the part of a line that has come while the rest is awaited.
TEST(RedirectedPace, SlowInputShowsTheOpeningScreenWhileTheProgramWaits) {
  int in[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
  PtyOptions options;
  options.path = DMCAL_BINARY;
  options.env = {{"LC_ALL", "C.UTF-8"}};
  options.stdinFd = in[0];
  PtySession run(options);
  close(in[0]);
  EXPECT_TRUE(run.waitFor([](const PtySession& s) {
    return s.rowText(4).find("CQ CQ CQ DE QZ0XY") != std::string::npos && s.rowText(12) == "?" &&
           !s.cursorVisible();
  })) << run.screenText();
  EXPECT_EQ(write(in[1], "14", 2), 2);
  EXPECT_TRUE(run.waitFor([](const PtySession& s) {
    return s.rowText(12) == "? 14" && !s.cursorVisible();
  })) << run.screenText();
  const std::string rest = "5\r145.6\r";
  EXPECT_EQ(write(in[1], rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
  close(in[1]);
  EXPECT_EQ(run.waitExit(), ExitStatus::withCode(0));
}

// Standard output on a pipe that is full from the start: while the first write of the stream
// waits for room, the terminal already shows the cleared screen with the cursor hidden.
TEST(RedirectedPace, FullOutputPipeShowsTheScreenWhileTheWriteWaits) {
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  const int capacity = fcntl(out[1], F_SETPIPE_SZ, 4096);
  ASSERT_GT(capacity, 0);
  const std::string filler(static_cast<std::size_t>(capacity), 'x');
  ASSERT_EQ(write(out[1], filler.data(), filler.size()), capacity);
  PtyOptions options;
  options.path = DMCAL_BINARY;
  options.env = {{"LC_ALL", "C.UTF-8"}};
  options.stdoutFd = out[1];
  PtySession run(options);
  close(out[1]);
  EXPECT_TRUE(run.waitFor([](const PtySession& s) {
    return s.rawLog().find("\x1b[?25l") != std::string::npos && !s.cursorVisible() &&
           s.screenText().find_first_not_of(" \n") == std::string::npos;
  })) << run.screenText();
  // The reader catches up; the run goes on to the prompts.
  std::string got;
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  const auto drain = [&] {
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
      got.append(buffer, static_cast<std::size_t>(n));
    }
  };
  const auto atPrompt = [&](int n) {
    return run.waitFor([&](const PtySession&) {
      drain();
      return got == filler + upToPrompt(goodRun(), n);
    });
  };
  ASSERT_TRUE(atPrompt(1)) << got;
  run.send("145\r");
  ASSERT_TRUE(atPrompt(2)) << got;
  run.send("145.6\r");
  EXPECT_TRUE(run.waitFor([&](const PtySession&) {
    drain();
    return got == filler + goodRun();
  }));
  EXPECT_EQ(run.waitExit(), ExitStatus::withCode(0));
  close(out[0]);
}

// The printer is a pseudo-terminal whose output is stopped: while the first echoed byte (of the
// typed line or of the TX prompt, by when the echo key is taken) waits on it, the terminal shows
// the run as it stands, the typed line and the cursor hidden; once the printer goes on, so does
// the run.
TEST(RedirectedPace, StoppedPrinterShowsTheScreenWhileTheWriteWaits) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  fcntl(master, F_SETFL, O_NONBLOCK);
  ASSERT_EQ(tcflow(slave, TCOOFF), 0);
  PtyOptions options;
  options.path = DMCAL_BINARY;
  options.env = {{"LC_ALL", "C.UTF-8"}, {"DMCAL_PRINTER", ptsname(master)}};
  PtySession run(options);
  ASSERT_TRUE(run.waitFor([](const PtySession& s) { return s.rowText(12) == "?"; }));
  run.send("\x10");  // Ctrl+P: printer echo on
  ASSERT_TRUE(run.waitFor([](const PtySession& s) { return s.cursorVisible(); }));
  run.send("145\r");
  EXPECT_TRUE(run.waitFor([](const PtySession& s) {
    return s.rowText(12) == "? 145" && !s.cursorVisible();
  })) << run.screenText();
  ASSERT_EQ(tcflow(slave, TCOON), 0);
  std::string printed;
  const auto drain = [&] {
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) {
      printed.append(buffer, static_cast<std::size_t>(n));
    }
  };
  ASSERT_TRUE(run.waitFor([&](const PtySession& s) {
    drain();
    return s.rowText(14) == "?";
  })) << run.screenText();
  run.send("145.6\r");
  EXPECT_TRUE(run.waitFor([&](const PtySession& s) {
    drain();
    return s.screenText().find("QZ0XY") != std::string::npos && run.cursorVisible();
  }));
  EXPECT_EQ(run.waitExit(), ExitStatus::withCode(0));
  drain();
  EXPECT_NE(printed.find("? 145.6"), std::string::npos) << testing::PrintToString(printed);
  close(master);
  close(slave);
}

// A file-size limit (ulimit -f) is a failed write like a full disk: the report names the
// statement whose bytes crossed it (the table row that reaches the 1,024th byte), on standard
// error, with status 1; the file keeps what fitted.
TEST(RedirectedPace, FileSizeLimitIsAFailedWriteWithItsReport) {
  ProcessOptions options = dmcalWithInput("145\r\n145.6\r\n");
  options.fileSizeLimit = 1024;
  const ProcessResult run = runProcess(options);
  ASSERT_TRUE(run.status);
  EXPECT_EQ(*run.status, ExitStatus::withCode(1));
  EXPECT_EQ(run.out, goodRun().substr(0, 1024));
  EXPECT_EQ(run.err.rfind("\r\nDevice I/O error in line 140 of module DMCAL    at address ", 0), 0u)
      << run.err;
}

}  // namespace
}  // namespace dmcal::test
