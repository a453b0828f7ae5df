/*
 * Starts one program with chosen descriptors, environment and signal state, waits for it, and
 * returns how it ended and what it wrote. The parent builds everything that allocates memory
 * first; after the fork the child only rearranges itself and executes the program, while the
 * parent alternates between polling for its exit and reading the output pipe. Captured streams go
 * to memory files that are read once the run is over, but piped output must be read during the
 * run, or a full pipe would block the program.
 */
#include "support/process_run.h"

#include <fcntl.h>
#include <poll.h>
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

bool writeAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  // The child inherits this open file together with its offset, so without the rewind it would
  // start reading at the end and see no input.
  return lseek(fd, 0, SEEK_SET) == 0;
}

std::string readAll(int fd) {
  std::string bytes;
  // The child's writes moved the offset both sides share, hence the rewind. A negative descriptor
  // gives an empty string.
  if (fd < 0 || lseek(fd, 0, SEEK_SET) != 0) return bytes;
  char buffer[65536];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

// The filter applies to inherited entries only, so a test can still set a DMCAL_ variable itself.
// An inherited name that the test also sets is left out: LC_ALL=de_DE with {LC_ALL, C.UTF-8} in
// the options yields the single entry LC_ALL=C.UTF-8.
std::vector<std::string> environmentFor(const ProcessOptions& options) {
  std::vector<std::string> env;
  for (char** e = environ; options.inheritEnvironment && *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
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
  // Ignored signals stay ignored across execve, so the test runner's own settings would otherwise
  // reach the program. The interrupt option has to come after this loop, which would undo it.
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  if (options.interruptIgnored) signal(SIGINT, SIG_IGN);
  sigset_t none;
  sigemptyset(&none);
  // The blocked mask survives execve too; a signal blocked in the parent would never be delivered
  // to the program.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  if (options.fileSizeLimit) {
    const rlimit limit{static_cast<rlim_t>(*options.fileSizeLimit),
                       static_cast<rlim_t>(*options.fileSizeLimit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (in >= 0) {
    // The copy made by dup2 does not carry close-on-exec, so it stays open in the program while
    // the original descriptor goes away at execve.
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
  // Reached only when execve fails; the parent then sees an ordinary exit with code 127, as from a
  // shell. _exit skips the exit handlers and stdio buffers copied from the parent.
  _exit(127);
}

// Standard output as the options ask: the child's end, and the end this side reads (-1 when
// nothing is read or the output is a file read afterwards).
struct Output {
  int childEnd = -1;
  int pipeReader = -1;
};

Output openOutput(StdoutMode mode) {
  Output out;
  int fds[2];
  switch (mode) {
    case StdoutMode::capture:
      out.childEnd = memoryFile("stdout");
      break;
    case StdoutMode::devFull:
      out.childEnd = open("/dev/full", O_WRONLY | O_CLOEXEC);
      break;
    case StdoutMode::pipe:
    case StdoutMode::closedPipe:
      if (pipe2(fds, O_CLOEXEC) != 0) break;
      out.childEnd = fds[1];
      out.pipeReader = fds[0];
      if (mode == StdoutMode::closedPipe) {
        // The write end stays open for the child, whose writes then raise SIGPIPE or fail with
        // EPIPE.
        close(out.pipeReader);  // the reader is gone before the program starts
        out.pipeReader = -1;
      }
      break;
    case StdoutMode::closed:
    case StdoutMode::descriptor:
      break;
  }
  return out;
}

// Reads what the pipe has, for up to `wait`; false once the writer has closed it.
bool readPipe(int fd, std::string& bytes, std::chrono::milliseconds wait) {
  pollfd p{fd, POLLIN, 0};
  // Nothing to read yet counts as still open. A writer that has closed makes poll return at once,
  // and the read below then gives 0, which is the end.
  if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return true;
  char buffer[65536];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
  return n > 0;
}

// Waits for the child, reading the output pipe meanwhile; nullopt when it was killed after the
// timeout.
std::optional<ExitStatus> awaitChild(pid_t pid, Output& out, std::string& piped,
                                     const ProcessOptions& options) {
  const std::chrono::milliseconds timeout = options.timeout;
  // Without a condition the signal counts as already sent, so the empty function is never called.
  bool signalled = !options.signalWhen;
  const auto deadline = Clock::now() + timeout;
  constexpr std::chrono::milliseconds kPoll{2};
  int status = 0;
  for (;;) {
    // Does not block, so that the loop can go on emptying the pipe and watching the deadline.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0) return std::nullopt;
    if (!signalled && options.signalWhen(piped)) {
      signalled = true;
      kill(pid, options.signal);
      if (options.afterSignal) options.afterSignal();
    }
    // Tested after waitpid, so a program that has ended by then keeps its real status even if the
    // time is up. The blocking wait after SIGKILL reaps the child.
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return std::nullopt;
    }
    // Either the wait inside readPipe or the sleep paces the loop at about 2 ms a round. Once the
    // pipe has ended, its reader becomes -1 and the sleep takes over.
    if (out.pipeReader >= 0 && !readPipe(out.pipeReader, piped, kPoll)) {
      close(out.pipeReader);
      out.pipeReader = -1;
    } else if (out.pipeReader < 0) {
      std::this_thread::sleep_for(kPoll);
    }
  }
  // The program may have left output in the pipe when it exited; this collects it up to the end.
  while (out.pipeReader >= 0 && readPipe(out.pipeReader, piped, kPoll)) {
  }
  return WIFEXITED(status) ? ExitStatus::withCode(WEXITSTATUS(status))
                           : ExitStatus::bySignal(WTERMSIG(status));
}

}  // namespace

ProcessResult runProcess(const ProcessOptions& options) {
  ProcessResult result;
  std::vector<std::string> args = options.argv;
  std::vector<std::string> env = environmentFor(options);
  std::vector<char*> argv, envp;
  // The pointers refer to the strings in args and env, so neither vector may change between here
  // and the fork.
  for (std::string& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);

  int in = -1;
  if (options.stdinMode == StdinMode::bytes) {
    in = memoryFile("stdin");
    if (in < 0 || !writeAll(in, options.stdinBytes)) return result;
  }
  // A duplicate, so that closing it below leaves the caller's own descriptor open.
  if (options.stdinMode == StdinMode::descriptor) in = fcntl(options.stdinFd, F_DUPFD_CLOEXEC, 0);
  Output out = openOutput(options.stdoutMode);
  if (options.stdoutMode == StdoutMode::descriptor)
    out.childEnd = fcntl(options.stdoutFd, F_DUPFD_CLOEXEC, 0);
  const int err = memoryFile("stderr");

  const pid_t pid = fork();
  if (pid == 0) execChild(options, argv.data(), envp.data(), in, out.childEnd, err);
  if (in >= 0) close(in);
  if (out.pipeReader >= 0) close(out.childEnd);  // the reader sees the end once the child's goes
  std::string piped;
  // A failed fork leaves the status empty, just as a timeout does.
  if (pid > 0) result.status = awaitChild(pid, out, piped, options);
  if (out.pipeReader >= 0) close(out.pipeReader);
  if (options.stdoutMode == StdoutMode::capture) result.out = readAll(out.childEnd);
  if (options.stdoutMode == StdoutMode::pipe) result.out = std::move(piped);
  result.err = readAll(err);
  // In pipe mode this end was closed right after the fork, and its number may belong to another
  // file by now.
  if (out.childEnd >= 0 && options.stdoutMode != StdoutMode::pipe) close(out.childEnd);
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
