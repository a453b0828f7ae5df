#include "batch_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "../support/scratch_directory.h"

namespace dmcal::e2e {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRunLimit = std::chrono::seconds(20);

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + " failed");
}

// A scratch directory for the run's files, removed with them.
using Scratch = test_support::ScratchDirectory;

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

int openOrFail(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
  if (fd < 0) fail("open " + path);
  return fd;
}

// The child's three handles; every descriptor is close-on-exec, so the program gets only these.
struct Handles {
  int in = -1;
  int out = -1;
  int err = -1;
  int outReader = -1;  // the parent's end of a standard output pipe
};

Handles openHandles(const BatchOptions& options, Scratch& scratch, std::string& outPath,
                    std::string& errPath) {
  Handles h;
  const std::string inPath = scratch.file("stdin");
  std::ofstream(inPath, std::ios::binary) << options.input;
  h.in = openOrFail(inPath, O_RDONLY);
  errPath = scratch.file("stderr");
  h.err = openOrFail(errPath, O_WRONLY | O_CREAT | O_TRUNC);
  int ends[2];
  switch (options.stdoutTo) {
    case StdoutTo::file:
      outPath = scratch.file("stdout");
      h.out = openOrFail(outPath, O_WRONLY | O_CREAT | O_TRUNC);
      break;
    case StdoutTo::deviceFull:
      h.out = openOrFail("/dev/full", O_WRONLY);
      break;
    case StdoutTo::pipe:
    case StdoutTo::closedPipe:
      if (::pipe2(ends, O_CLOEXEC) != 0) fail("pipe2");
      h.out = ends[1];
      h.outReader = ends[0];
      if (options.stdoutTo == StdoutTo::closedPipe) {
        ::close(h.outReader);  // the reader has gone before the program writes anything
        h.outReader = -1;
      }
      break;
  }
  return h;
}

// The environment as execve takes it, built before the fork so that the child only makes
// system calls.
class Environment {
 public:
  explicit Environment(const BatchOptions& options) {
    for (const auto& [name, value] : options.environment) entries_.push_back(name + "=" + value);
    for (std::string& entry : entries_) pointers_.push_back(entry.data());
    pointers_.push_back(nullptr);
  }
  char** envp() { return pointers_.data(); }

 private:
  std::vector<std::string> entries_;
  std::vector<char*> pointers_;
};

[[noreturn]] void execProgram(const Handles& h, char** envp) {
  ::setsid();  // a new session: no controlling terminal, so /dev/tty cannot be opened
  if (::dup2(h.in, 0) < 0 || ::dup2(h.out, 1) < 0 || ::dup2(h.err, 2) < 0) ::_exit(126);
  static char program[] = DMCAL_BINARY;
  char* argv[] = {program, nullptr};
  ::execve(program, argv, envp);
  ::_exit(127);
}

// Reads the pipe until the program closes it or the limit passes.
std::string drain(int fd, Clock::time_point deadline) {
  std::string bytes;
  char buffer[4096];
  while (Clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

void await(pid_t child, Clock::time_point deadline, BatchRun& run) {
  int wstatus = 0;
  for (;;) {
    const pid_t done = ::waitpid(child, &wstatus, WNOHANG);
    if (done == child) break;
    if (done < 0) fail("waitpid");
    if (Clock::now() >= deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &wstatus, 0);
      return;  // status stays -1: the program hung
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) run.signal = WTERMSIG(wstatus);
}

}  // namespace

BatchRun runBatch(const BatchOptions& options) {
  Scratch scratch;
  std::string outPath;
  std::string errPath;
  const Handles h = openHandles(options, scratch, outPath, errPath);
  Environment environment(options);
  const pid_t child = ::fork();
  if (child < 0) fail("fork");
  if (child == 0) execProgram(h, environment.envp());
  ::close(h.in);
  ::close(h.out);
  ::close(h.err);
  const auto deadline = Clock::now() + kRunLimit;
  BatchRun run;
  if (h.outReader >= 0) {
    run.out = drain(h.outReader, deadline);
    ::close(h.outReader);
  }
  await(child, deadline, run);
  if (!outPath.empty()) run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}

}  // namespace dmcal::e2e
