// Runs of the command-line forms for the tests: the real binary with arguments, standard input
// from a string, a locale chosen by the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/process_run.h"

namespace dmcal::test {

using Environment = std::vector<std::pair<std::string, std::string>>;

inline ProcessResult dmcal(std::vector<std::string> args, std::string input = "",
                           Environment env = {{"LC_ALL", "C.UTF-8"}}) {
  ProcessOptions options = dmcalWithInput(std::move(input));
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.env = std::move(env);
  return runProcess(options);
}

inline int statusOf(const ProcessResult& run) {
  return run.status && run.status->exited ? run.status->code : -1;
}

// One case of a table: the arguments, standard input, and what the run must give.
struct RunCase {
  std::vector<std::string> args;
  std::string input;
  int status;
  std::string out;
  std::string err;
};

inline void expectRun(const RunCase& c, const Environment& env = {{"LC_ALL", "C.UTF-8"}}) {
  std::string command = "dmcal";
  for (const std::string& arg : c.args) command += " " + arg;
  SCOPED_TRACE(command);
  const ProcessResult run = dmcal(c.args, c.input, env);
  EXPECT_EQ(statusOf(run), c.status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
}

inline const std::string kTryHelp = "Try 'dmcal --help' for more information.\n";

}  // namespace dmcal::test
