// The terminal's character set as the locale names it (UTF-8, a GB18030 locale, the plain C
// locale), a terminal that is never asked anything, and a terminal that goes away in the middle
// of a run: its master side closed while the program waits for a key or while its output is
// stuck, with the hang-up signal taken or held off.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "grid_replay.h"
#include "pty_session.h"
#include "support/redirected_stream.h"
#include "support/report_text.h"
#include "support/scratch_directory.h"
#include "support/test_files.h"
#include "support/test_locales.h"
#include "terminal_bytes.h"

namespace dmcal::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

PtyOptions withLocale(std::vector<std::pair<std::string, std::string>> env) {
  PtyOptions options;
  options.path = DMCAL_BINARY;
  options.env = std::move(env);
  return options;
}

// Types both frequencies once the editor waits and lets the run end.
std::optional<ExitStatus> completeRun(PtySession& run) {
  if (!run.waitFor(
          [](const PtySession& s) { return s.rawLog().find("\x1b[?25h") != std::string::npos; })) {
    return std::nullopt;
  }
  run.send("145\r145.6\r");
  return run.waitExit();
}

TEST(Locale, Utf8AndTheCLocaleShowTheSameScreen) {
  for (const auto& env : {std::vector<std::pair<std::string, std::string>>{{"LC_ALL", "C.UTF-8"}},
                          {{"LC_ALL", "C"}},
                          {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", ""}}}) {
    PtySession run(withLocale(env));
    const auto status = completeRun(run);
    ASSERT_TRUE(status) << env.front().second;
    EXPECT_EQ(*status, ExitStatus::withCode(0));
    EXPECT_EQ(run.screenText(), golden("result_145_145.6.txt")) << env.front().second;
    EXPECT_EQ(checkTerminalBytes(run.rawLog(), 25, 80, true), "") << env.front().second;
    EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
  }
}

TEST(Locale, Gb18030TerminalGetsTheGbBytesThemselves) {
  const std::string dir = chineseLocaleDir("GB18030");
  if (dir.empty()) GTEST_SKIP() << "localedef cannot make a GB18030 locale here" << kLocalesPackage;
  // LOCPATH makes glibc keep 40 bytes that a leak checker would report; they are not ours.
  const std::string suppressions = std::string(DMCAL_TEST_DATA) + "/lsan_locale.supp";
  PtySession run(withLocale({{"LOCPATH", dir},
                             {"LC_ALL", "zh_CN.GB18030"},
                             {"LSAN_OPTIONS", "suppressions=" + suppressions}}));
  const auto status = completeRun(run);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(0));
  const std::string& log = run.rawLog();
  // The texts' GB2312 bytes as they stand, and none of their UTF-8 forms.
  for (std::string_view text : {std::string_view("\xB1\xBE\xC8\xED\xBC\xFE\xD3\xC9QZ0XY"),
                                std::string_view("\xBD\xD3\xCA\xD5RX="),
                                std::string_view("QZ0XY\xD7\xA3\xB8\xF7\xCE\xBBHAM")}) {
    EXPECT_NE(log.find(text), std::string::npos);
  }
  EXPECT_EQ(log.find("\xE6\x9C\xAC"), std::string::npos);  // 本 in UTF-8
  EXPECT_EQ(checkTerminalBytes(log, 25, 80, false), "");
  EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
}

// The program asks the terminal one thing, once, at start-up: which cursor shape it shows (and
// the device attributes after it, which end the wait). Nothing else (no cursor report, no colour
// query): every other sequence it sends is of its own list, and an emulator fed all the rest
// has nothing to answer.
TEST(Locale, TheProgramAsksOnlyTheCursorShape) {
  PtySession run(withLocale({{"LC_ALL", "C.UTF-8"}}));
  ASSERT_TRUE(run.waitForText("?"));
  // The key line, a rejected line, keys that ring the bell, two accepted lines.
  run.send(
      "\x14"
      "abc\r\x1b[A\x1b[5~\r145\r");
  ASSERT_TRUE(run.waitExit());
  EXPECT_EQ(checkTerminalBytes(run.rawLog(), 25, 80, true), "");
  std::string rest = run.rawLog();
  const std::size_t question = rest.find(kCursorShapeQuestion);
  ASSERT_NE(question, std::string::npos);
  rest.erase(question, kCursorShapeQuestion.size());
  EmulatedScreen fresh(25, 80);
  fresh.feed(rest);
  EXPECT_EQ(fresh.takeReplies(), "");
}

// The program as the session leader of a new terminal, reached only through the master side,
// which the test can close: the terminal going away as a window closes.
class LeaderRun {
 public:
  explicit LeaderRun(bool holdHangUp, int rows = 25, int columns = 80,
                     const std::string& gridDump = std::string()) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    int slave = -1;
    char name[64] = "";
    if (openpty(&master_, &slave, name, nullptr, &ws) != 0) return;
    slaveName_ = name;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    pid_ = fork();
    if (pid_ == 0) {
      login_tty(slave);
      for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
      sigset_t mask;
      sigemptyset(&mask);
      if (holdHangUp) sigaddset(&mask, SIGHUP);  // held off: only the read or write can tell
      sigprocmask(SIG_SETMASK, &mask, nullptr);
      setenv("LC_ALL", "C.UTF-8", 1);
      setenv("TERM", "xterm-256color", 1);  // the terminal the tests emulate, whatever called them
      if (!gridDump.empty()) setenv("DMCAL_DEBUG_GRID", gridDump.c_str(), 1);
      execl(DMCAL_BINARY, DMCAL_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(slave);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~LeaderRun() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // Reads the program's output until `text` has come, or the timeout.
  bool readUntil(std::string_view text, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = Clock::now() + timeout;
    while (log_.find(text) == std::string::npos && Clock::now() < deadline) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 50) == 1) {
        char buffer[4096];
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) return false;
        log_.append(buffer, static_cast<std::size_t>(n));
      }
    }
    return log_.find(text) != std::string::npos;
  }
  // Types what the terminal takes now; the rest is lost, as keys typed into a full buffer are.
  void type(std::string_view bytes) {
    [[maybe_unused]] const ssize_t n = write(master_, bytes.data(), bytes.size());
  }
  void closeTerminal() {
    close(master_);
    master_ = -1;
  }
  std::optional<ExitStatus> waitExit(std::chrono::milliseconds timeout = 10s) {
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? ExitStatus::withCode(WEXITSTATUS(status))
                                    : ExitStatus::bySignal(WTERMSIG(status));
        return status_;
      }
      std::this_thread::sleep_for(2ms);
    }
    return std::nullopt;
  }
  // Types `line` and sends resize signals, each a full redraw, until the terminal takes no more
  // output; then one more, which cannot fit, after which every thread of the program sleeps: its
  // write waits for room. The terminal's queue can seem full for a moment, before the master's
  // line discipline takes what the pseudo-terminal holds for it, so the program may go on; then
  // more redraws are sent. False if that state is never seen.
  bool redrawUntilWritesBlock(std::string_view line = {}) {
    for (int i = 0; i < 5000; ++i) {
      const bool full = terminalFull();
      if (!full) type(line);
      kill(pid_, SIGWINCH);
      if (full) {
        if (!waitUntilAsleep()) return false;  // the program runs on, or has ended
        if (terminalFull()) return true;
      }
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  pid_t pid() const { return pid_; }
  const std::string& log() const { return log_; }

 private:
  // The terminal's output queue is full: a write to it would wait.
  bool terminalFull() const {
    const int slave = open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) return false;
    pollfd p{slave, POLLOUT, 0};
    const bool full = poll(&p, 1, 0) == 0;
    close(slave);
    return full;
  }
  bool waitUntilAsleep() const {
    for (int i = 0; i < 5000; ++i) {
      if (allThreadsAsleep()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  bool allThreadsAsleep() const {
    const std::string tasks = "/proc/" + std::to_string(pid_) + "/task";
    std::error_code error;
    bool any = false;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
      const std::string stat = readFile(task.path() / "stat");
      const std::size_t name = stat.rfind(')');
      if (name == std::string::npos || stat.compare(name, 3, ") S") != 0) return false;
      any = true;
    }
    return any;
  }

  int master_ = -1;
  std::string slaveName_;
  pid_t pid_ = -1;
  std::string log_;
  std::optional<ExitStatus> status_;
};

// Ctrl+C raises its signal in the terminal driver, which throws its queues away unless told not
// to: the end of a frame still waiting to be shown would be lost, and the screen would no longer
// be what the program drew. Here the output is stuck in the queue when Ctrl+C comes.
TEST(TerminalQueue, CtrlCLosesNoQueuedOutput) {
  const std::string grid = tempDir() + "dmcal_queue_" + std::to_string(getpid());
  unlink(grid.c_str());
  LeaderRun run(false, 50, 132, grid);
  ASSERT_TRUE(run.readUntil("\x1b[?25h"));
  // A screen with something on it, then full redraws by the hundred while nothing is read: the
  // output queue fills and the program's write waits. Few keys, so that Ctrl+C finds room in the
  // type-ahead.
  std::string line(100, 'x');
  line.push_back('\r');
  for (int i = 0; i < 5; ++i) run.type(line);
  ASSERT_TRUE(run.redrawUntilWritesBlock()) << "the program's writes never blocked";
  run.type("\x03");
  ASSERT_TRUE(run.readUntil(kHitAnyKey));
  std::optional<ExitStatus> status;
  for (int i = 0; i < 50 && !status; ++i) {
    run.type("x");  // the key wait drops what comes during its short pause: keys until one is taken
    // Once the run has given the cursor back its shape, it is ending: its exit is waited for.
    status = run.readUntil("\x1b[0 q", 100ms) ? run.waitExit() : run.waitExit(10ms);
  }
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(0));
  run.readUntil("never comes");  // the rest of the output, up to the terminal's end
  std::string error;
  const std::vector<GridRecord> records = readGridDump(grid, error);
  ASSERT_FALSE(records.empty());
  // An "x" still typed as the run ended meets the shell's terminal again, which echoes it.
  std::string log = run.log();
  while (!log.empty() && log.back() == 'x') log.pop_back();
  EXPECT_EQ(replayAgainstGrids(log, records, 50, 132), "");
  unlink(grid.c_str());
}

TEST(TerminalGoesAway, WhileTheProgramWaitsForAKey) {
  for (bool holdHangUp : {false, true}) {
    LeaderRun run(holdHangUp);
    ASSERT_TRUE(run.readUntil("\x1b[?25h"));
    run.type("14");
    run.closeTerminal();
    const auto status = run.waitExit();
    ASSERT_TRUE(status) << "the program outlived its terminal; hang-up held off: " << holdHangUp;
    // By the hang-up signal, or, with it held off, by the end the lost terminal gives.
    EXPECT_TRUE(*status == ExitStatus::bySignal(SIGHUP) || *status == ExitStatus::withCode(129))
        << toString(*status);
    std::printf("hang-up %s: %s\n", holdHangUp ? "held off" : "taken", toString(*status).c_str());
  }
}

TEST(TerminalGoesAway, WhileItsOutputIsStuck) {
  for (bool holdHangUp : {false, true}) {
    LeaderRun run(holdHangUp, 255, 255);
    ASSERT_TRUE(run.readUntil("\x1b[?25h"));
    // Nothing is read any more: typed lines and the full redraws after each resize signal fill
    // the terminal's output queue until the program's writes block; then the terminal goes.
    std::string line(200, 'x');
    line.push_back('\x15');  // Ctrl+U: the line goes again
    ASSERT_TRUE(run.redrawUntilWritesBlock(line)) << "the program's writes never blocked";
    run.closeTerminal();
    const auto status = run.waitExit();
    ASSERT_TRUE(status) << "the program outlived its terminal; hang-up held off: " << holdHangUp;
    EXPECT_TRUE(*status == ExitStatus::bySignal(SIGHUP) || *status == ExitStatus::withCode(129))
        << toString(*status);
    std::printf("hang-up %s: %s\n", holdHangUp ? "held off" : "taken", toString(*status).c_str());
  }
}

}  // namespace
}  // namespace dmcal::test
