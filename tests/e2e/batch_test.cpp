// The real program as a batch job: redirected standard input and output, no terminal at all.
#include <gtest/gtest.h>

#include <regex>

#include "batch_run.h"
#include "golden_file.h"

namespace dmcal::e2e {
namespace {

using test::golden;

// The address of a report is ours to choose; its form is not.
std::string maskAddresses(const std::string& text) {
  static const std::regex address(" at address [0-9A-F]{4}:[0-9A-F]{4}");
  return std::regex_replace(text, address, " at address XXXX:XXXX");
}

std::string reportLine(const std::string& message, int line) {
  return message + " in line " + std::to_string(line) + " of module DMCAL    at address XXXX:XXXX";
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The golden file is the result screen as the program is meant to write it, number items
// included (" 145 ", " 145.6 ", the bit items " 1 " and " 0 ", the bit numbers " 15 " to " 1 ").
// It is written from that description, not from the program, so it holds the number text to its
// exact form.
TEST(Batch, RedirectedRunWritesTheResultByteForByte) {
  const std::string expected = golden("run_145_145.6.txt");
  ASSERT_FALSE(expected.empty());
  for (StdoutTo target : {StdoutTo::file, StdoutTo::pipe}) {
    SCOPED_TRACE(target == StdoutTo::file ? "file" : "pipe");
    const BatchRun run = runBatch({"145\r\n145.6\r\n", target, {}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
  }
}

TEST(Batch, No87ValueIsWrittenBeforeTheFirstStatement) {
  const BatchRun run = runBatch({"145\r\n145.6\r\n", StdoutTo::file, {{"NO87", "  8087 off"}}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "8087 off\r\n" + golden("run_145_145.6.txt"));
}

TEST(Batch, OverflowIsReportedForTheStatementThatStoredIt) {
  struct Case {
    const char* input;
    int line;
  };
  const Case cases[] = {
      {"1E37\r\n145\r\n", 25},
      {"3E36\r\n145\r\n", 40},
      {"145\r\n2E36\r\n", 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const BatchRun run = runBatch({c.input, StdoutTo::file, {}});
    EXPECT_EQ(run.status, 1);
    // Statement 24's row, then the report on a line of its own; nothing follows it.
    EXPECT_TRUE(endsWith(maskAddresses(run.out),
                         " \r\n \r\n\r\n" + reportLine("Overflow", c.line) + "\r\n"))
        << run.out;
    EXPECT_EQ(run.err, "");
  }
}

TEST(Batch, LinesEndedByLfAloneEndTheInputInStatement13) {
  const BatchRun run = runBatch({"145.6\n146.2\n", StdoutTo::file, {}});
  EXPECT_EQ(run.status, 1);
  // The opening screen up to the RX prompt, the prompt mark, and the report: the bytes read
  // for the unfinished line are lost.
  const std::string result = golden("run_145_145.6.txt");
  const std::string openingScreen = result.substr(0, result.find("? 145\r\n"));
  EXPECT_EQ(maskAddresses(run.out),
            openingScreen + "? \r\n" + reportLine("Input past end of file", 13) + "\r\n");
}

TEST(Batch, FullDeviceEndsWithStatus1AndTheDiskFullReportOnStandardError) {
  const BatchRun run = runBatch({"145\r\n145.6\r\n", StdoutTo::deviceFull, {}});
  EXPECT_EQ(run.status, 1);
  static const std::regex report(
      "\r\nDisk full in line [0-9]+ of module DMCAL    at address [0-9A-F]{4}:[0-9A-F]{4}\r\n");
  EXPECT_TRUE(std::regex_match(run.err, report)) << run.err;
}

// Every way a redirected run ends, and the status a script reads from it: a run that ended on a
// report has failed, whichever stream the report went to.
TEST(Batch, EachEndingHasItsStatus) {
  struct Case {
    const char* ending;
    std::string input;
    StdoutTo target;
    int status;
  };
  const Case cases[] = {
      {"complete", "145\r\n145.6\r\n", StdoutTo::file, 0},
      {"break", "12\x03", StdoutTo::file, 0},
      {"overflow report", "1E37\r\n145\r\n", StdoutTo::file, 1},
      {"overflow report to a pipe", "1E37\r\n145\r\n", StdoutTo::pipe, 1},
      {"input past end report", "145\n145.6\n", StdoutTo::file, 1},
      {"failed write", "145\r\n145.6\r\n", StdoutTo::deviceFull, 1},
      {"closed pipe", "145\r\n145.6\r\n", StdoutTo::closedPipe, 141},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    const BatchRun run = runBatch({c.input, c.target, {}});
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, c.status);
  }
}

TEST(Batch, ClosedPipeEndsTheRunQuietly) {
  const BatchRun run = runBatch({"145\r\n145.6\r\n", StdoutTo::closedPipe, {}});
  EXPECT_EQ(run.signal, 0);  // not killed by the broken pipe: it ended by itself
  EXPECT_EQ(run.status, 141);
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace dmcal::e2e
