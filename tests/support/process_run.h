// Runs the real binary once without a terminal, as a script would: standard input from bytes,
// standard output to a file, a pipe, a failing device or a pipe whose reader has gone, standard
// error captured, in a session of its own so that it has no controlling terminal and never
// reaches the terminal the tests run in. The run is killed when it outlives its timeout, which
// the caller reports as a hang.
#pragma once

#include <signal.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/exit_status.h"

namespace dmcal::test {

// descriptor: the caller's own (a pipe it holds, /dev/zero), given in stdinFd.
enum class StdinMode { bytes, closed, descriptor };
// capture: a file read after the run; pipe: a pipe read while the program runs; descriptor: the
// caller's own, given in stdoutFd (a pipe it never reads).
enum class StdoutMode { capture, pipe, devFull, closedPipe, closed, descriptor };

struct ProcessOptions {
  std::vector<std::string> argv;  // argv[0] is the binary
  // Set over the test's environment (from which every DMCAL_* variable and NO87 are removed),
  // or over an empty one.
  std::vector<std::pair<std::string, std::string>> env;
  bool inheritEnvironment = true;
  StdinMode stdinMode = StdinMode::bytes;
  std::string stdinBytes;
  StdoutMode stdoutMode = StdoutMode::capture;
  bool newSession = true;  // setsid(): no controlling terminal, /dev/tty cannot be opened
  // RLIMIT_FSIZE in bytes; SIGXFSZ keeps its default action, as a shell's ulimit leaves it.
  std::optional<long> fileSizeLimit;
  std::chrono::milliseconds timeout{20000};
  int stdinFd = -1;
  int stdoutFd = -1;
  // Asked while the program runs, with what the output pipe has shown so far: once it says
  // true, `signal` is sent to the program (a break once the run is seen waiting).
  std::function<bool(const std::string& shown)> signalWhen;
  int signal = SIGINT;
  std::function<void()> afterSignal;  // then this, once
  // SIGINT ignored in the program, as a background job of a shell without job control has it.
  bool interruptIgnored = false;
};

struct ProcessResult {
  std::optional<ExitStatus> status;  // nullopt: killed after the timeout
  std::string out;
  std::string err;
};

ProcessResult runProcess(const ProcessOptions& options);

// The options for a plain run of dmcal with `input` as standard input.
ProcessOptions dmcalWithInput(std::string input);

}  // namespace dmcal::test
