#include "pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

extern char** environ;

namespace dmcal::test {

namespace {

using Clock = std::chrono::steady_clock;

// What the stand-in shell tells the test about the program, one record per event.
struct Report {
  // Numbering starts at 1, so a zero-filled Report matches no kind.
  enum Kind : int { pid = 1, stopped, continued, exited, signaled };
  int kind;
  // The pid, the signal's number or the exit code, by kind; 0 for continued.
  int value;
};

// Everything the child needs, prepared before fork: after it only async-signal-safe calls.
struct Launch {
  std::vector<std::string> argStrings;
  // Points into argStrings. Moving a Launch keeps the pointers good, as the vector's buffer moves
  // along; a copy would still point into the original.
  std::vector<char*> argv;
  std::vector<std::string> envStrings;
  std::vector<char*> envp;
  // For each of the three, -1 leaves the stream at the terminal.
  int stdinFd = -1;
  int stdoutFd = -1;
  int stderrFd = -1;
  Job job = Job::foreground;
};

Launch prepare(const PtyOptions& options) {
  Launch l;
  l.argStrings.push_back(options.path);
  l.argStrings.insert(l.argStrings.end(), options.args.begin(), options.args.end());
  std::vector<std::pair<std::string, std::string>> set = options.env;
  // A TERM given in the options counts even when empty. Without one the default hides the TERM of
  // whoever runs the tests.
  if (std::none_of(set.begin(), set.end(), [](const auto& kv) { return kv.first == "TERM"; })) {
    set.emplace_back("TERM", "xterm-256color");
  }
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    if (std::none_of(set.begin(), set.end(), [&](const auto& kv) { return kv.first == name; })) {
      l.envStrings.push_back(entry);
    }
  }
  for (const auto& [name, value] : set) {
    std::string entry = name;
    entry.append(1, '=').append(value);
    l.envStrings.push_back(std::move(entry));
  }
  // Pointers are taken once both string vectors are complete: a later push_back could move the
  // strings and leave them dangling.
  for (std::string& s : l.argStrings) l.argv.push_back(s.data());
  l.argv.push_back(nullptr);
  for (std::string& s : l.envStrings) l.envp.push_back(s.data());
  l.envp.push_back(nullptr);
  return l;
}

// A record is far shorter than PIPE_BUF, so it goes into the pipe whole and the reader can count
// on full records.
void report(int fd, int kind, int value) {
  const Report r{kind, value};
  const ssize_t ignored = write(fd, &r, sizeof r);
  (void)ignored;
}

// The order matters: the terminal is handed over while standard input still is the terminal, and
// the redirections come last.
[[noreturn]] void execProgram(const Launch& l) {
  if (l.job != Job::noJobControl) setpgid(0, 0);
  // A foreground job takes the terminal before exec, so it never starts in the background.
  std::signal(SIGTTOU, SIG_IGN);
  if (l.job == Job::foreground) tcsetpgrp(STDIN_FILENO, getpid());
  // Ignored signals stay ignored across exec, so this undoes SIGTTOU above and whatever the shell
  // or the test runner ignored. The signal mask is inherited too and is emptied below.
  for (int sig = 1; sig < NSIG; ++sig) std::signal(sig, SIG_DFL);
  // Tests end programs by signals whose default is a core dump: no files from those.
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // dup2 leaves close-on-exec off on the copy, so a file opened with O_CLOEXEC reaches the program
  // as its standard stream and under no other number.
  if (l.stdinFd >= 0) dup2(l.stdinFd, STDIN_FILENO);
  if (l.stdoutFd >= 0) dup2(l.stdoutFd, STDOUT_FILENO);
  if (l.stderrFd >= 0) dup2(l.stderrFd, STDERR_FILENO);
  execve(l.argv[0], l.argv.data(), l.envp.data());
  // A failed exec is reported as exit code 127, as shells do. _exit leaves alone the stdio buffers
  // copied from the test process.
  _exit(127);
}

// The shell's `fg` and `bg`, asked for with SIGUSR1 and SIGUSR2: the terminal's foreground goes
// to the program's group or to the shell's, and the program goes on.
pid_t job = -1;
void continueInForeground(int) {
  tcsetpgrp(STDIN_FILENO, job);
  kill(job, SIGCONT);
}
void continueInBackground(int) {
  tcsetpgrp(STDIN_FILENO, getpgrp());
  kill(job, SIGCONT);
}

// The stand-in shell: leads the session, runs the program as the options ask and reports.
[[noreturn]] void runShell(int slave, int reportFd, const Launch& l) {
  // Starts a new session with the slave as its controlling terminal and as descriptors 0 to 2,
  // which is why STDIN_FILENO means the terminal from here on.
  if (login_tty(slave) != 0) _exit(126);
  // Without job control the terminal's keys signal the shell's group, the shell too, which
  // waits on as a real one does. (The program gets the default actions back before exec.)
  if (l.job == Job::noJobControl) {
    for (int sig : {SIGINT, SIGQUIT, SIGTSTP}) std::signal(sig, SIG_IGN);
  }
  const pid_t program = fork();
  if (program < 0) _exit(126);
  if (program == 0) execProgram(l);
  // A closed terminal (hangUp) signals the session's leader too: the shell stays to report how
  // the program ended, as a real one stays to pass the hang-up on to its jobs.
  std::signal(SIGHUP, SIG_IGN);
  // The program makes the same call: whichever process runs first, the group exists before either
  // relies on it.
  if (l.job != Job::noJobControl) setpgid(program, program);
  if (l.job != Job::noJobControl) {
    // Set before the handlers that read it: kill() with -1 would signal every process it may
    // reach.
    job = program;
    std::signal(SIGTTOU, SIG_IGN);
    struct sigaction command {};
    command.sa_flags = SA_RESTART;
    command.sa_handler = continueInForeground;
    sigaction(SIGUSR1, &command, nullptr);
    command.sa_handler = continueInBackground;
    sigaction(SIGUSR2, &command, nullptr);
  }
  // Sent before the loop, since start() expects the pid first, and after the handlers are in
  // place, so a test that knows the pid can use foreground() and background().
  report(reportFd, Report::pid, program);
  for (;;) {
    int status = 0;
    // Returns for stops and continuations as well; the loop ends with the program's exit or death
    // by a signal.
    if (waitpid(program, &status, WUNTRACED | WCONTINUED) < 0) {
      if (errno == EINTR) continue;
      _exit(1);
    }
    if (WIFSTOPPED(status)) report(reportFd, Report::stopped, WSTOPSIG(status));
    if (WIFCONTINUED(status)) report(reportFd, Report::continued, 0);
    if (WIFEXITED(status)) {
      report(reportFd, Report::exited, WEXITSTATUS(status));
      _exit(0);
    }
    if (WIFSIGNALED(status)) {
      report(reportFd, Report::signaled, WTERMSIG(status));
      _exit(0);
    }
  }
}

void setNonBlocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

PtySession::PtySession(const PtyOptions& options)
    : screen_(options.rows, options.columns), answers_(options.answers) {
  screen_.feed(options.terminalSetup);
  // Answers to the setup are dropped, or the program would read replies to questions it never
  // asked.
  screen_.takeReplies();
  start(options);
}

// The mode changes first because send() may pump, and answers arriving then must go out instead of
// being held again.
void PtySession::releaseAnswers() {
  answers_ = PtyOptions::Answers::all;
  send(std::exchange(heldAnswers_, std::string()));
}

std::string PtySession::askTerminal(std::string_view question) {
  screen_.feed(question);
  return screen_.takeReplies();
}

namespace {

// The answers without their device control strings (ESC P ... ESC \).
std::string withoutControlStrings(std::string answers) {
  for (std::size_t at = answers.find("\x1bP"); at != std::string::npos;
       at = answers.find("\x1bP")) {
    const std::size_t end = answers.find("\x1b\\", at + 2);
    answers.erase(at, end == std::string::npos ? std::string::npos : end + 2 - at);
  }
  return answers;
}

}  // namespace

void PtySession::start(const PtyOptions& options) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(options.rows);
  ws.ws_col = static_cast<unsigned short>(options.columns);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0) return;
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // The modes before the program can touch them; finish() takes their counterpart after it.
  tcgetattr(master_, &before_);
  if (!options.typedBefore.empty()) {
    [[maybe_unused]] const ssize_t n =
        write(master_, options.typedBefore.data(), options.typedBefore.size());
  }

  Launch launch = prepare(options);
  launch.stdinFd = options.stdinFd;
  launch.stdoutFd = options.stdoutFd;
  launch.stderrFd = options.stderrFd;
  launch.job = options.job;
  // Files opened here are closed here after the fork; descriptors passed in the options stay the
  // caller's to close.
  int ownedIn = -1, ownedOut = -1;
  if (!options.stdinFile.empty()) {
    launch.stdinFd = ownedIn = open(options.stdinFile.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (!options.stdoutFile.empty()) {
    launch.stdoutFd = ownedOut =
        open(options.stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  }
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return;

  shellPid_ = fork();
  if (shellPid_ == 0) {
    close(master_);
    close(pipeFds[0]);
    runShell(slave, pipeFds[1], launch);
  }
  // While the test held the slave open, reading the master would never fail with EIO, and pump()
  // would never see the terminal close.
  close(slave);
  close(pipeFds[1]);
  if (ownedIn >= 0) close(ownedIn);
  if (ownedOut >= 0) close(ownedOut);
  reports_ = pipeFds[0];
  if (shellPid_ < 0) return;

  // The program's pid comes first.
  pollfd p{reports_, POLLIN, 0};
  Report r{};
  if (poll(&p, 1, static_cast<int>(kDefaultTimeout.count())) == 1 &&
      read(reports_, &r, sizeof r) == static_cast<ssize_t>(sizeof r) && r.kind == Report::pid) {
    programPid_ = r.value;
  }
  // Blocking mode ends after the first record: pump() reads both descriptors until they have
  // nothing more.
  setNonBlocking(reports_);
  setNonBlocking(master_);
}

PtySession::~PtySession() {
  if (programPid_ > 0 && !exit_) {
    // The end is still reported through the shell, so pumping goes on until it arrives. The shell
    // exits after that report and can be reaped.
    kill(programPid_, SIGKILL);
    kill(programPid_, SIGCONT);
    const auto deadline = Clock::now() + kDefaultTimeout;
    while (!exit_ && Clock::now() < deadline) pump(std::chrono::milliseconds(20));
  }
  if (shellPid_ > 0) waitpid(shellPid_, nullptr, 0);
  if (master_ >= 0) close(master_);
  if (reports_ >= 0) close(reports_);
}

// Closing the master hangs up the terminal. From then on pump() follows the reports alone, so
// waitExit() can still learn how the program ended.
void PtySession::hangUp() {
  if (master_ >= 0) close(master_);
  master_ = -1;
  closed_ = true;
}

// Pumps while the terminal's input is full, since a program blocked on its own output would never
// get to read. Replies sent by that pump go ahead of the bytes still left here. Other errors drop
// the rest.
void PtySession::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pump(std::chrono::milliseconds(5));  // the program is not reading yet: keep its output moving
    } else {
      return;
    }
  }
}

// After a reported end the pid may belong to another process, so nothing is sent.
void PtySession::signal(int sig) {
  if (programPid_ > 0 && !exit_) kill(programPid_, sig);
}

// Needs a run with job control: without it the shell has no handler, and SIGUSR1 would end it. The
// same holds for background().
void PtySession::foreground() {
  if (shellPid_ > 0) kill(shellPid_, SIGUSR1);
}

void PtySession::background() {
  if (shellPid_ > 0) kill(shellPid_, SIGUSR2);
}

void PtySession::resize(int rows, int columns) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(columns);
  screen_.resize(rows, columns);
  // A changed size also makes the kernel send SIGWINCH to the foreground group.
  ioctl(master_, TIOCSWINSZ, &ws);
}

// Waits up to the given time for a report or output, then takes all there is. Returns false once
// the terminal is closed.
bool PtySession::pump(std::chrono::milliseconds wait) {
  pollfd fds[2] = {{reports_, POLLIN, 0}, {master_, POLLIN, 0}};
  const int count = closed_ ? 1 : 2;
  poll(fds, static_cast<nfds_t>(count), static_cast<int>(wait.count()));
  // Reports come before output, so exit_ can be set while the last output is still unread;
  // waitExit() therefore waits for closed_ too.
  readReports();
  if (closed_) return false;
  char buffer[8192];
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      ++chunks_;
      log_.append(buffer, static_cast<std::size_t>(n));
      screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      std::string replies = screen_.takeReplies();
      if (answers_ == PtyOptions::Answers::noControlStrings) {
        replies = withoutControlStrings(std::move(replies));
      }
      if (answers_ == PtyOptions::Answers::held) {
        heldAnswers_ += replies;
      } else if (!replies.empty()) {
        send(replies);
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    closed_ = true;  // EIO: every descriptor of the terminal's program side is closed
    return false;
  }
}

// Drains the pipe, so the latest record wins: a stop followed by a continuation leaves stopped_
// false.
void PtySession::readReports() {
  Report r{};
  while (read(reports_, &r, sizeof r) == static_cast<ssize_t>(sizeof r)) {
    switch (r.kind) {
      case Report::stopped:
        stopped_ = true;
        break;
      case Report::continued:
        stopped_ = false;
        break;
      case Report::exited:
        exit_ = ExitStatus::withCode(r.value);
        break;
      case Report::signaled:
        exit_ = ExitStatus::bySignal(r.value);
        break;
      default:
        break;
    }
  }
}

bool PtySession::waitFor(const std::function<bool(const PtySession&)>& predicate,
                         std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Tested before the closed terminal and the deadline, so the last output gets its look and a
    // zero timeout still checks once.
    if (predicate(*this)) return true;
    if (closed_) return false;  // all output is in: nothing can change any more
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pump(std::min(left, std::chrono::milliseconds(50)));
  }
}

bool PtySession::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return waitFor(
      [text](const PtySession& s) { return s.screenText().find(text) != std::string::npos; },
      timeout);
}

void PtySession::pumpFor(std::chrono::milliseconds duration) {
  const auto deadline = Clock::now() + duration;
  for (auto now = Clock::now(); now < deadline && !closed_; now = Clock::now()) {
    pump(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
  }
}

// Wants both the exit report and the closed terminal. If something else keeps the terminal open,
// the status comes back at the timeout; a program still running gives nullopt.
std::optional<ExitStatus> PtySession::waitExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!(exit_ && closed_) && Clock::now() < deadline) pump(std::chrono::milliseconds(20));
  if (!exit_) return std::nullopt;
  finish();
  return exit_;
}

// Repeated calls do no harm: the shell is reaped once, and the first modes read are kept. After
// hangUp() there is no terminal to ask, so after_ stays empty.
void PtySession::finish() {
  if (shellPid_ > 0) {
    waitpid(shellPid_, nullptr, 0);
    shellPid_ = -1;
  }
  termios t{};
  if (!after_ && tcgetattr(master_, &t) == 0) after_ = t;
}

// The program's end stops the wait as well, and the result is then false unless a stop was the
// last state reported.
bool PtySession::waitStopped(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!stopped_ && !exit_ && Clock::now() < deadline) pump(std::chrono::milliseconds(20));
  return stopped_;
}

}  // namespace dmcal::test
