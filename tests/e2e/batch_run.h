// Runs the real program as a batch job: standard input from a file of given bytes, standard
// output to a file, a pipe, /dev/full or a pipe whose reader has gone, standard error to a file,
// an environment of exactly the given variables, and no controlling terminal.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace dmcal::e2e {

enum class StdoutTo { file, pipe, deviceFull, closedPipe };

struct BatchOptions {
  std::string input;
  StdoutTo stdoutTo = StdoutTo::file;
  std::vector<std::pair<std::string, std::string>> environment;
};

struct BatchRun {
  std::string out;  // what reached standard output (nothing for /dev/full or a closed pipe)
  std::string err;
  int status = -1;  // the exit status; -1 when the program did not exit by itself
  int signal = 0;   // the signal that ended the program, if one did
};

// Runs DMCAL_BINARY; a program still running after a generous limit is killed.
BatchRun runBatch(const BatchOptions& options);

}  // namespace dmcal::e2e
