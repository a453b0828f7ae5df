// What the command-line forms refuse and how they read a list: texts without a digit, the line
// ends, the byte-order mark, the line limit, lists that cannot be read; labels in the locale's
// character set; one number text in every format; rows that keep pace with their lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pty_session.h"
#include "support/json_reader.h"
#include "support/scratch_directory.h"
#include "support/test_files.h"
#include "support/test_locales.h"
#include "support/workbench_run.h"

namespace dmcal::test {
namespace {

constexpr const char* kBits145 = "011000001001000 011100011100000\n";
constexpr const char* kBits146 = "011000010101100 011100101000100\n";

// A field with no digit of its number is a typo, not 0 MHz: on the command line and in a list.
TEST(WorkbenchInput, TextsWithoutADigitAreNotNumbers) {
  for (const char* text : {"e", "!", "#", "%", "+", "-", ".", "D", "&H", "&", "E5", " "}) {
    const std::string shown = std::string(text);
    expectRun({{"-f", "bits", "--", "145", text},
               "",
               2,
               "",
               "dmcal: TX '" + shown + "': not a number\n" + kTryHelp});
    if (shown == " ") continue;  // a blank separates the fields of a list
    expectRun({{"-f", "bits", "--list", "-"},
               "145.6 " + shown + " home\n146 146.6\n",
               1,
               kBits146,
               "dmcal: -:1: TX '" + shown + "': not a number\n"});
  }
  // Digits make numbers, in every spelling the input statement reads.
  for (const char* text : {"&H4A", "&O17", "&17", "1.456E2", "145.6!", ".5", "-0"}) {
    EXPECT_EQ(statusOf(dmcal({"-f", "bits", "-q", "--", text, "145"})), 0) << text;
  }
}

TEST(WorkbenchInput, ListLinesEndWithLfCrLfOrCrAndABomIsSkipped) {
  const RunCase cases[] = {
      {{"--list", "-", "-f", "bits"},
       "145 145.6 a\r146 146.6 b\r",
       0,
       kBits145 + std::string(kBits146),
       ""},
      {{"--list", "-", "-f", "bits"},
       "145 145.6\r\n\r\n146 146.6",
       0,
       kBits145 + std::string(kBits146),
       ""},
      // Line numbers count a CR LF once and a lone CR as a line end.
      {{"--list", "-", "-f", "bits"},
       "145 145.6\r\n\rx 1\r",
       1,
       kBits145,
       "dmcal: -:3: RX 'x': not a number\n"},
      {{"--list", "-", "-f", "csv", "--no-header"},
       "\xEF\xBB\xBF"
       "145 145.6 label\n",
       0,
       "145,145.6,24720,29120,011000001001000,011100011100000,15 12 11 10 9 8 6 5 3 2 1,"
       "15 11 10 9 5 4 3 2 1,label\n",
       ""},
      {{"--list", "-", "-f", "bits"}, "\xEF\xBB\xBF# only a comment\n", 0, "", ""},
  };
  for (const RunCase& c : cases) expectRun(c);
}

// The limit counts a line's content, whatever its end; blank and comment lines have none.
TEST(WorkbenchInput, TheLineLimitCountsContent) {
  const std::string longest = "145 145.6 " + std::string(4096 - 10, 'x');
  const std::string tooLong = longest + "y";
  for (const char* end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    expectRun({{"--list", "-", "-f", "bits"},
               longest + end + "146 146.6" + end,
               0,
               kBits145 + std::string(kBits146),
               ""});
    expectRun({{"--list", "-", "-f", "bits"},
               tooLong + end + "146 146.6" + end,
               1,
               kBits146,
               "dmcal: -:1: line longer than 4096 bytes\n"});
    expectRun(
        {{"--list", "-", "-f", "bits"},
         std::string(9000, ' ') + end + "  # " + std::string(9000, '#') + end + "146 146.6" + end,
         0,
         kBits146,
         ""});
  }
}

TEST(WorkbenchInput, BothBadFieldsAreReported) {
  const RunCase cases[] = {
      {{"x", "y"},
       "",
       2,
       "",
       "dmcal: RX 'x': not a number\ndmcal: TX 'y': not a number\n" + kTryHelp},
      {{"1E37", "1E37"},
       "",
       2,
       "",
       "dmcal: RX '1E37': Overflow\ndmcal: TX '1E37': Overflow\n" + kTryHelp},
      {{"x", "1E37"},
       "",
       2,
       "",
       "dmcal: RX 'x': not a number\ndmcal: TX '1E37': Overflow\n" + kTryHelp},
      {{"--change", "a", "145", "145", "b"},
       "",
       2,
       "",
       "dmcal: old RX 'a': not a number\ndmcal: new TX 'b': not a number\n" + kTryHelp},
      {{"--decode", "0", "1"},
       "",
       2,
       "",
       "dmcal: RX pattern '0': not 15 binary digits\ndmcal: TX pattern '1': not 15 binary "
       "digits\n" +
           kTryHelp},
      {{"--list", "-", "-f", "bits"},
       "x y\n145 145.6\n",
       1,
       kBits145,
       "dmcal: -:1: RX 'x': not a number\ndmcal: -:1: TX 'y': not a number\n"},
  };
  for (const RunCase& c : cases) expectRun(c);
}

// A list that cannot be opened or read is a usage error, with nothing on standard output.
TEST(WorkbenchInput, AnUnreadableListIsAUsageError) {
  ScratchDirectory scratch;
  for (const char* format : {"table", "csv", "json", "jsonl", "bits"}) {
    for (const std::string& list : {std::string("/"), std::string("/nonexistent/list")}) {
      const ProcessResult run = dmcal({"--list", list, "-f", format});
      EXPECT_EQ(statusOf(run), 2) << list << " " << format;
      EXPECT_EQ(run.out, "") << list << " " << format;
      EXPECT_NE(run.err.find("dmcal: " + list + ": "), std::string::npos) << run.err;
    }
  }
}

// -q leaves the warnings out; -s makes them fail the run, its output written all the same.
TEST(WorkbenchInput, QuietAndStrict) {
  const std::string warning = "dmcal: RX '145.601': off the 5 kHz raster, rounded to 145.6 MHz\n";
  const std::string bits = "011000010000100 011100011100000\n";
  const RunCase cases[] = {
      {{"-f", "bits", "145.601", "145.6"}, "", 0, bits, warning},
      {{"-q", "-f", "bits", "145.601", "145.6"}, "", 0, bits, ""},
      {{"-s", "-f", "bits", "145.601", "145.6"}, "", 1, bits, warning},
      {{"--quiet", "--strict", "-f", "bits", "145.601", "145.6"}, "", 1, bits, ""},
      {{"-s", "-f", "bits", "145", "145.6"}, "", 0, kBits145, ""},
      {{"-s", "-q", "-f", "bits", "--list", "-"}, "145.601 145.6\n", 1, bits, ""},
      {{"-s", "-f", "bits", "--list", "-"}, "145 145.6\n", 0, kBits145, ""},
      {{"-q", "-f", "bits", "--list", "-"}, "x 1\n", 1, "", "dmcal: -:1: RX 'x': not a number\n"},
      {{"-s", "--change", "145", "145.6", "400", "145.6", "-f", "csv", "--no-header"},
       "",
       1,
       "RX,145,400,24720,75720,011000001001000,111111111111111,,15 12 11 10 9 8 6 5 3 2 1,"
       "0,11,4\nTX,145.6,145.6,29120,29120,011100011100000,011100011100000,,,0,0,15\n",
       "dmcal: new RX '400': outside 21.4 to 349.075 MHz: the pattern saturates to all 1 and the "
       "radio cannot be set there\n"},
  };
  for (const RunCase& c : cases) expectRun(c);
}

// The number text of the table, CSV and JSON is one: plain decimals up to 10^10, no exponent for
// values the radio cannot be set to.
TEST(WorkbenchInput, EveryFormatWritesTheSameNumberText) {
  const std::string input = "1e5 2e7\n.01 1E12\n";
  const ProcessResult csv = dmcal({"--list", "-", "-f", "csv", "--no-header", "-q"}, input);
  EXPECT_EQ(csv.out,
            "100000,20000000,19995720,4000000000,111111111111111,111111111111111,,,\n"
            "0.01,1e+12,-4278,200000000753664,000000000000000,111111111111111,"
            "15 14 13 12 11 10 9 8 7 6 5 4 3 2 1,,\n");
  const ProcessResult json = dmcal({"--list", "-", "-f", "jsonl", "-q"}, input);
  EXPECT_NE(json.out.find(R"({"rx_mhz":100000,"tx_mhz":20000000,"rx_code":19995720,)"
                          R"("tx_code":4000000000,)"),
            std::string::npos)
      << json.out;
  EXPECT_NE(
      json.out.find(R"({"rx_mhz":0.01,"tx_mhz":1e+12,"rx_code":-4278,"tx_code":200000000753664,)"),
      std::string::npos)
      << json.out;
  const ProcessResult table = dmcal({"--list", "-", "--no-header", "-q"}, input);
  EXPECT_EQ(table.out,
            "100000        20000000      111111111111111 111111111111111\n"
            "0.01          1e+12         000000000000000 111111111111111\n");
}

// ---- Labels in the locale's character set ----------------------------------------------------

struct LocaleCase {
  std::string charmap;  // of a zh_CN locale made for the test; empty: C.UTF-8 or C
  std::string locale;
  std::string label;  // as the list holds it
  std::string shown;  // in the table and CSV
  std::string json;   // the label member's text
};

TEST(WorkbenchInput, LabelsAreReadInTheLocalesCharacterSet) {
  // 中文 in GB2312/GB18030 and in UTF-8; BEL; a lone lead byte; 0xFF.
  const std::string gb = "\xD6\xD0\xCE\xC4", utf8 = "\xE4\xB8\xAD\xE6\x96\x87";
  const LocaleCase cases[] = {
      {"", "C.UTF-8", utf8 + "\x07|\xD6|\xFF", utf8 + "\\x07|\\xd6|\\xff",
       utf8 + R"(\u0007|\u00d6|\u00ff)"},
      {"", "C", utf8 + "\x07", utf8 + "\\x07", utf8 + R"(\u0007)"},
      {"GB2312", "zh_CN.GB2312", gb + "\x07|\xD6|\xFF", gb + "\\x07|\\xd6|\\xff",
       utf8 + R"(\u0007|\u00d6|\u00ff)"},
      // GB18030 has four-byte characters (81 30 81 30 is U+0080, a control) beside GB2312's.
      {"GB18030", "zh_CN.GB18030", gb + "\x81\x30\x81\x30|\x81\x30\x87\x32",
       gb + "\\x81\\x30\\x81\\x30|\x81\x30\x87\x32", utf8 + R"(\u0080|)" + "\xC3\x84"},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.locale);
    Environment env = {{"LC_ALL", c.locale}};
    if (!c.charmap.empty()) {
      const std::string dir = chineseLocaleDir(c.charmap);
      if (dir.empty())
        GTEST_SKIP() << "localedef cannot make " << c.locale << " here" << kLocalesPackage;
      env.emplace_back("LOCPATH", dir);
      env.emplace_back("LSAN_OPTIONS",
                       "suppressions=" + std::string(DMCAL_TEST_DATA) + "/lsan_locale.supp");
    }
    const std::string input = "145 145.6 " + c.label + "\n";
    const std::string row = "145           145.6         011000001001000 011100011100000   ";
    EXPECT_EQ(dmcalIn(env, {"--list", "-", "--no-header"}, input).out, row + c.shown + "\n");
    const std::string csv = dmcalIn(env, {"--list", "-", "-f", "csv", "--no-header"}, input).out;
    EXPECT_EQ(csv.substr(csv.rfind(',') + 1), c.shown + "\n");
    const std::string json = dmcalIn(env, {"--list", "-", "-f", "jsonl"}, input).out;
    EXPECT_NE(json.find("\"label\":\"" + c.json + "\"}"), std::string::npos) << json;
    EXPECT_TRUE(JsonReader::parse(json)) << json;
  }
}

// The pair's table: its heading in the locale's character set (the C locale is taken as UTF-8, as
// on the screen).
TEST(WorkbenchInput, TheTableHeadingIsInTheLocalesCharacterSet) {
  const std::string heading = dmcal({"145", "145.6"}, "", "C").out;
  EXPECT_EQ(heading.substr(0, heading.find('\n')),
            "         接收RX=  145 MHz                 发射TX= 145.6  MHz");
  const std::string dir = chineseLocaleDir("GB2312");
  if (dir.empty()) GTEST_SKIP() << "localedef cannot make zh_CN.GB2312 here" << kLocalesPackage;
  const std::string gb =
      dmcalIn({{"LC_ALL", "zh_CN.GB2312"}, {"LOCPATH", dir}}, {"145", "145.6"}).out;
  EXPECT_EQ(gb.substr(0, gb.find('\n')),
            "         \xBD\xD3\xCA\xD5RX=  145 MHz                 \xB7\xA2\xC9\xE4TX= 145.6  MHz");
}

// ---- Output that keeps pace --------------------------------------------------------------------

PtyOptions listAtTerminal() {
  PtyOptions options;
  options.path = DMCAL_BINARY;
  options.args = {"--list", "-", "-f", "bits"};
  options.env = {{"LC_ALL", "C.UTF-8"}};
  return options;
}

// At a terminal each row is written once its line is read, its warning before it; the next line
// has not been written when the first row is waited on.
TEST(WorkbenchPace, RowsReachATerminalAsTheirLinesArriveThroughAPipe) {
  int in[2];
  ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);  // the program holds no write end of its own
  PtyOptions options = listAtTerminal();
  options.stdinFd = in[0];
  PtySession run(options);
  close(in[0]);
  ASSERT_EQ(write(in[1], "145.601 145.6\n", 14), 14);
  EXPECT_TRUE(run.waitForText("011000010000100 011100011100000"));
  const std::string& log = run.rawLog();
  EXPECT_LT(log.find("off the 5 kHz raster"), log.find("011000010000100"));
  ASSERT_EQ(write(in[1], "146 146.6\n", 10), 10);
  EXPECT_TRUE(run.waitForText("011000010101100 011100101000100"));
  // The harness's shell keeps a copy of the pipe's write end, so the input never ends here: the
  // session ends the program.
  close(in[1]);
}

TEST(WorkbenchPace, RowsReachATerminalAsTheyAreTyped) {
  PtySession run(listAtTerminal());
  run.send("145 145.6\r");
  EXPECT_TRUE(run.waitForText("011000001001000 011100011100000"));
  run.send("\x04");  // the end of input
  EXPECT_EQ(run.waitExit(), ExitStatus::withCode(0));
}

// Redirected output is buffered, but a warning still comes after the rows before it when both
// streams go to one file.
TEST(WorkbenchPace, WarningsStayInOrderWithTheRowsInOneFile) {
  ScratchDirectory scratch;
  const std::string list = scratch.file("list"), both = scratch.file("both");
  {
    const int fd = ::open(list.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string lines = "145 145.6\n145.601 145.6\n146 146.6\n";
    ASSERT_EQ(write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    close(fd);
  }
  const int out = ::open(both.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(out, 0);
  PtyOptions options = listAtTerminal();
  options.args[1] = list;
  options.stdoutFd = out;
  options.stderrFd = out;
  PtySession run(options);
  EXPECT_EQ(run.waitExit(), ExitStatus::withCode(0));
  close(out);
  EXPECT_EQ(readFile(both), std::string(kBits145) + "dmcal: " + list +
                                ":2: RX '145.601': off the 5 kHz raster, rounded to 145.6 MHz\n"
                                "011000010000100 011100011100000\n" +
                                kBits146);
}

}  // namespace
}  // namespace dmcal::test
