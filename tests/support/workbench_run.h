// Runs of the command-line forms as a script makes them: arguments, standard input, a fixed
// locale (or an environment of the test's choosing); and the check of one run's status and both
// streams.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/process_run.h"

namespace dmcal::test {

using Environment = std::vector<std::pair<std::string, std::string>>;

inline ProcessResult dmcalIn(Environment env, std::vector<std::string> args,
                             std::string input = "") {
  ProcessOptions options = dmcalWithInput(std::move(input));
  options.argv.insert(options.argv.end(), args.begin(), args.end());
  options.env = std::move(env);
  return runProcess(options);
}

inline ProcessResult dmcal(std::vector<std::string> args, std::string input = "",
                           std::string locale = "C.UTF-8") {
  return dmcalIn({{"LC_ALL", std::move(locale)}}, std::move(args), std::move(input));
}

inline int statusOf(const ProcessResult& run) {
  return run.status && run.status->exited ? run.status->code : -1;
}

// One run and what it must give, for tables of cases.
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
  const ProcessResult run = dmcalIn(env, c.args, c.input);
  EXPECT_EQ(statusOf(run), c.status);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
}

inline void expectRun(const std::vector<std::string>& args, const std::string& input, int status,
                      const std::string& out, const std::string& err) {
  expectRun(RunCase{args, input, status, out, err});
}

inline const std::string kTryHelp = "Try 'dmcal --help' for more information.\n";

}  // namespace dmcal::test
