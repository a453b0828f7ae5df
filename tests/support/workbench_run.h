// Runs of the command-line forms as a script makes them: arguments, standard input, a fixed
// locale; and the check of one run's status and both streams.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process_run.h"

namespace dmcal::test {

inline ProcessResult dmcal(std::vector<std::string> args, std::string input = "",
                           std::string locale = "C.UTF-8") {
  ProcessOptions options = dmcalWithInput(std::move(input));
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.env = {{"LC_ALL", locale}};
  return runProcess(options);
}

inline int statusOf(const ProcessResult& run) {
  return run.status && run.status->exited ? run.status->code : -1;
}

inline void expectRun(const std::vector<std::string>& args, const std::string& input, int status,
                      const std::string& out, const std::string& err) {
  std::string command = "dmcal";
  for (const std::string& arg : args) command += " " + arg;
  SCOPED_TRACE(command);
  const ProcessResult run = dmcal(args, input);
  EXPECT_EQ(statusOf(run), status);
  EXPECT_EQ(run.out, out);
  EXPECT_EQ(run.err, err);
}

// One run and what it must give, for tables of cases.
struct RunCase {
  std::vector<std::string> args;
  std::string input;
  int status;
  std::string out;
  std::string err;
};

inline void expectRun(const RunCase& c) {
  expectRun(c.args, c.input, c.status, c.out, c.err);
}

}  // namespace dmcal::test
