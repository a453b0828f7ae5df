/*
 * Runs a program to its end without a terminal and hands back its output, error text and exit
 * status. Arguments and environment are laid out before fork, since the child may then make only
 * async-signal-safe calls. Input and captured output live in memory files, not pipes, so neither
 * side can block on the other while the parent just polls for the end. The parent reads the
 * captured bytes after the child has ended or been killed.
 */
#include "process_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

extern char** environ;

namespace dmcal::test {

namespace {

using Clock = std::chrono::steady_clock;

int memoryFile(const char* name) {
  return memfd_create(name, MFD_CLOEXEC);
}

// The rewind matters: the child's standard input shares this descriptor's offset, so without it
// the program would find the end of input at once.
bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return lseek(fd, 0, SEEK_SET) == 0;
}

std::string readAll(int fd) {
  std::string bytes;
  if (fd < 0 || lseek(fd, 0, SEEK_SET) != 0) return bytes;
  char buffer[65536];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

std::vector<std::string> environmentFor(const ProcessOptions& options) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    // Settings inherited from the tester's shell must not steer the program; the same names still
    // get through when options.env sets them.
    if (name.rfind("DMCAL_", 0) == 0 || name == "NO87") continue;
    bool replaced = false;
    for (const auto& [setName, value] : options.env) replaced = replaced || setName == name;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [name, value] : options.env) env.push_back(name + "=" + value);
  return env;
}

// In the child, after fork: only async-signal-safe calls.
[[noreturn]] void execChild(const ProcessOptions& options, char* const* argv, char* const* envp,
                            int in, int out, int err) {
  if (options.newSession) setsid();
  // Ignored signals stay ignored across exec, so a SIGPIPE ignored in the test binary would
  // otherwise be ignored in the program too.
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (options.fileSizeLimit) {
    // Soft and hard limit are equal, so an unprivileged program cannot raise its own.
    const rlimit limit{static_cast<rlim_t>(*options.fileSizeLimit),
                       static_cast<rlim_t>(*options.fileSizeLimit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (in >= 0) {
    dup2(in, STDIN_FILENO);
  } else {
    close(STDIN_FILENO);
  }
  if (out >= 0) {
    dup2(out, STDOUT_FILENO);
  } else {
    close(STDOUT_FILENO);
  }
  dup2(err, STDERR_FILENO);
  execve(argv[0], argv, envp);
  _exit(127);
}

}  // namespace

ProcessResult runProcess(const ProcessOptions& options) {
  ProcessResult result;
  std::vector<std::string> args = options.argv;
  std::vector<std::string> env = environmentFor(options);
  std::vector<char*> argv, envp;
  for (std::string& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);

  int in = -1;
  if (options.stdinMode == StdinMode::bytes) {
    in = memoryFile("stdin");
    // A failed setup leaves status empty, which callers can tell from a real ending.
    if (in < 0 || !writeAll(in, options.stdinBytes)) return result;
  }
  int out = -1, pipeRead = -1;
  switch (options.stdoutMode) {
    case StdoutMode::capture:
      out = memoryFile("stdout");
      break;
    case StdoutMode::devFull:
      out = open("/dev/full", O_WRONLY | O_CLOEXEC);
      break;
    case StdoutMode::closedPipe: {
      int fds[2];
      if (pipe2(fds, O_CLOEXEC) != 0) return result;
      pipeRead = fds[0];
      out = fds[1];
      close(pipeRead);  // the reader is gone before the program starts
      break;
    }
    case StdoutMode::closed:
      break;
  }
  const int err = memoryFile("stderr");

  const pid_t pid = fork();
  if (pid == 0) execChild(options, argv.data(), envp.data(), in, out, err);
  if (in >= 0) close(in);

  const auto deadline = Clock::now() + options.timeout;
  int status = 0;
  bool ended = false;
  // After the deadline the child is killed but ended stays false, so a timeout yields an empty
  // status rather than an ending by SIGKILL. A failed fork skips the loop with the same result.
  while (pid > 0 && !ended) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      ended = true;
    } else if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  if (ended) {
    result.status = WIFEXITED(status) ? ExitStatus::withCode(WEXITSTATUS(status))
                                      : ExitStatus::bySignal(WTERMSIG(status));
  }
  if (options.stdoutMode == StdoutMode::capture) result.out = readAll(out);
  result.err = readAll(err);
  if (out >= 0) close(out);
  close(err);
  return result;
}

ProcessOptions dmcalWithInput(std::string input) {
  ProcessOptions options;
  options.argv = {DMCAL_BINARY};
  options.stdinBytes = std::move(input);
  return options;
}

}  // namespace dmcal::test
