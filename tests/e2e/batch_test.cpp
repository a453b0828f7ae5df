// The real program as a batch job: redirected standard input and output, no terminal at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "batch_run.h"

namespace dmcal::e2e {
namespace {

// Golden files live in data/ beside this file.
std::string golden(const std::string& name) {
  std::ifstream file(std::filesystem::path(__FILE__).parent_path() / "data" / name,
                     std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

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
    EXPECT_EQ(run.status, 0);
    // Statement 24's row, then the report on a line of its own; nothing follows it.
    EXPECT_TRUE(endsWith(maskAddresses(run.out),
                         " \r\n \r\n\r\n" + reportLine("Overflow", c.line) + "\r\n"))
        << run.out;
    EXPECT_EQ(run.err, "");
  }
}

TEST(Batch, LinesEndedByLfAloneEndTheInputInStatement13) {
  const BatchRun run = runBatch({"145.6\n146.2\n", StdoutTo::file, {}});
  EXPECT_EQ(run.status, 0);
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

TEST(Batch, ClosedPipeEndsTheRunQuietly) {
  const BatchRun run = runBatch({"145\r\n145.6\r\n", StdoutTo::closedPipe, {}});
  EXPECT_EQ(run.signal, 0);  // not killed by the broken pipe: it ended by itself
  EXPECT_EQ(run.status, 141);
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace dmcal::e2e
