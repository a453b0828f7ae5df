// The real program as a batch job: redirected standard input and output, no terminal at all, an
// environment of only the variables a test sets.
#include <gtest/gtest.h>

#include "support/process_run.h"
#include "support/report_text.h"
#include "support/test_files.h"

namespace dmcal::test {
namespace {

ProcessResult runBatch(std::string input, StdoutMode stdoutMode = StdoutMode::capture,
                       std::vector<std::pair<std::string, std::string>> env = {}) {
  ProcessOptions options = dmcalWithInput(std::move(input));
  options.stdoutMode = stdoutMode;
  options.inheritEnvironment = false;
  options.env = std::move(env);
  return runProcess(options);
}

// The golden file is the result screen as the program is meant to write it, number items
// included (" 145 ", " 145.6 ", the bit items " 1 " and " 0 ", the bit numbers " 15 " to " 1 ").
// It is written from that description, not from the program, so it holds the number text to its
// exact form.
TEST(Batch, RedirectedRunWritesTheResultByteForByte) {
  const std::string expected = golden("run_145_145.6.txt");
  ASSERT_FALSE(expected.empty());
  for (StdoutMode target : {StdoutMode::capture, StdoutMode::pipe}) {
    SCOPED_TRACE(target == StdoutMode::capture ? "file" : "pipe");
    const ProcessResult run = runBatch("145\r\n145.6\r\n", target);
    EXPECT_EQ(run.status, ExitStatus::withCode(0));
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
  }
}

TEST(Batch, No87ValueIsWrittenBeforeTheFirstStatement) {
  const ProcessResult run =
      runBatch("145\r\n145.6\r\n", StdoutMode::capture, {{"NO87", "  8087 off"}});
  EXPECT_EQ(run.status, ExitStatus::withCode(0));
  EXPECT_EQ(run.out, "8087 off\r\n" + golden("run_145_145.6.txt"));
}

TEST(Batch, OverflowIsReportedForTheStatementThatStoredIt) {
  struct Case {
    const char* input;
    int line;
  };
  const Case cases[] = {
      {"1E37\r\n145\r\n", 25},
      {"145\r\n1E37\r\n", 26},
      {"3E36\r\n145\r\n", 40},  // 3E38 still fits; (3E38 - 2140) * 2 does not
      {"145\r\n2E36\r\n", 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ProcessResult run = runBatch(c.input);
    EXPECT_EQ(run.status, ExitStatus::withCode(1));
    // Statement 24's row, then the report on a line of its own; nothing follows it.
    EXPECT_TRUE(
        maskAddress(run.out).ends_with(" \r\n \r\n\r\n" + reportLine("Overflow", c.line) + "\r\n"))
        << run.out;
    EXPECT_EQ(run.err, "");
  }
}

TEST(Batch, LinesEndedByLfAloneEndTheInputInStatement13) {
  const ProcessResult run = runBatch("145.6\n146.2\n");
  EXPECT_EQ(run.status, ExitStatus::withCode(1));
  // The opening screen up to the RX prompt, the prompt mark, and the report: the bytes read
  // for the unfinished line are lost.
  const std::string result = golden("run_145_145.6.txt");
  const std::string openingScreen = result.substr(0, result.find("? 145\r\n"));
  EXPECT_EQ(maskAddress(run.out),
            openingScreen + "? \r\n" + reportLine("Input past end of file", 13) + "\r\n");
}

// Every way a redirected run ends, and the status a script reads from it: a run that ended on a
// report has failed, whichever stream the report went to. The run ends by itself, not by the
// broken pipe's signal.
TEST(Batch, EachEndingHasItsStatus) {
  struct Case {
    const char* ending;
    std::string input;
    StdoutMode target;
    int status;
  };
  const Case cases[] = {
      {"complete", "145\r\n145.6\r\n", StdoutMode::capture, 0},
      {"break", "12\x03", StdoutMode::capture, 0},
      {"overflow report", "1E37\r\n145\r\n", StdoutMode::capture, 1},
      {"overflow report to a pipe", "1E37\r\n145\r\n", StdoutMode::pipe, 1},
      {"input past end report", "145\n145.6\n", StdoutMode::capture, 1},
      {"failed write", "145\r\n145.6\r\n", StdoutMode::devFull, 1},
      {"closed pipe", "145\r\n145.6\r\n", StdoutMode::closedPipe, 141},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    EXPECT_EQ(runBatch(c.input, c.target).status, ExitStatus::withCode(c.status));
  }
}

}  // namespace
}  // namespace dmcal::test
