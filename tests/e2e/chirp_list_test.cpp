// Channel lists in the CSV form of radio-programming software, read and written by the real
// binary: the golden export (simplex, +, -, split, off, a byte-order mark, CR LF, quoted names),
// the round trip through -f chirp, the rows that give no channel, and -f chirp from every form.
#include <gtest/gtest.h>

#include <fstream>

#include "support/json_reader.h"
#include "support/scratch_directory.h"
#include "support/test_files.h"
#include "support/test_locales.h"
#include "support/workbench_run.h"

namespace dmcal::test {
namespace {

constexpr const char* kHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,"
    "TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL\n";
// What a channel with no tone of its own is written with, after its Offset.
constexpr const char* kPlainTail = ",,88.5,88.5,023,NN,FM,5.00,,,,,\n";
constexpr const char* kOffWarning = "dmcal: -:6: location 4: Duplex off, no TX pattern\n";

// The golden export's channels, worked out by hand from the column rules: 146.52 simplex,
// 146.94 - 0.6, 147 + 0.6, 145.15 split 144.55, 162.55 off, 145 in a row without its trailing
// columns. Every pattern is the one the plain list gives for the same RX TX.
TEST(ChirpList, ExportGivesEachDuplexRule) {
  const std::string exported = golden("chirp_export.csv");
  expectRun({"--list", "-", "-f", "csv"}, exported, 0, golden("chirp_export_list.csv"),
            kOffWarning);
  const std::string plain =
      "146.52 146.52\n146.94 146.34\n147 147.6\n145.15 144.55\n162.55 0\n145 145\n";
  const std::string plainBits = dmcal({"--list", "-", "-f", "bits"}, plain).out;
  std::string expectedBits = plainBits;
  expectedBits.replace(expectedBits.find(" 000000000000000"), 16, "");  // the channel that is off
  expectRun({"--list", "-", "-f", "bits"}, exported, 0, expectedBits, kOffWarning);

  const ProcessResult json = dmcal({"--list", "-", "-f", "json"}, exported);
  const auto rows = JsonReader::parse(json.out);
  ASSERT_TRUE(rows) << json.out;
  ASSERT_EQ(rows->size(), 6u);
  EXPECT_EQ((*rows)[1]["location"].text, "1");
  EXPECT_EQ((*rows)[1]["label"].text, "Rptr, North");
  EXPECT_EQ((*rows)[2]["label"].text, "Club \"Up\"");
  for (const char* member : {"tx_mhz", "tx_code", "tx_bits", "tx_diodes"}) {
    EXPECT_EQ((*rows)[4][member].kind, JsonValue::Kind::null) << member;
    EXPECT_NE((*rows)[3][member].kind, JsonValue::Kind::null) << member;
  }
  EXPECT_EQ((*rows)[3]["tx_mhz"].number, 144.55);

  const ProcessResult table = dmcal({"--list", "-"}, exported);
  EXPECT_EQ(table.out.substr(0, table.out.find('\n', table.out.find('\n') + 1) + 1),
            "RX MHz        TX MHz        RX bits 15..1   TX bits 15..1   loc   label\n"
            "146.52        146.52        011000011100000 011100100111100   0     Calling\n");
  EXPECT_NE(table.out.find("162.55        off           011011100100011                   4  "
                           "   NOAA 1\n"),
            std::string::npos)
      << table.out;
}

// Export -> -f chirp -> --list gives the same channels; -f chirp keeps the tone columns and
// writes + or - with the Offset between TX and RX. A plain list goes the same way.
TEST(ChirpList, RoundTripGivesThePatternsBack) {
  const ProcessResult rewritten = dmcal({"--list", "-", "-f", "chirp"}, golden("chirp_export.csv"));
  EXPECT_EQ(rewritten.out, golden("chirp_export_rewritten.csv"));
  expectRun({"--list", "-", "-f", "csv"}, rewritten.out, 0, golden("chirp_export_list.csv"),
            kOffWarning);

  const std::string plain = "145 145.6 home\n144.01 144.61 club\n433.5 433.5\n";
  const ProcessResult chirp = dmcal({"--list", "-", "-f", "chirp"}, plain);
  EXPECT_EQ(chirp.out, std::string(kHeader) + "1,home,145.000000,+,0.600000" + kPlainTail +
                           "2,club,144.010000,+,0.600000" + kPlainTail + "3,,433.500000,,0.000000" +
                           kPlainTail);
  // Off the raster (a half step included), with more digits than the screen shows, far out of
  // range, below zero: each comes back with its pattern.
  const std::string odd =
      plain + "145.00249 146.9625\n146.0125 146.0075\n1E10 5\n-3 0.0000001\n0.1234567 349\n";
  const ProcessResult oddChirp = dmcal({"--list", "-", "-f", "chirp"}, odd);
  EXPECT_NE(oddChirp.out.find("\n4,,145.002490,+,1.960010,"), std::string::npos) << oddChirp.out;
  const ProcessResult back = dmcal({"--list", "-", "-f", "bits"}, oddChirp.out);
  EXPECT_EQ(statusOf(back), 0) << back.err;
  EXPECT_EQ(back.out, dmcal({"--list", "-", "-f", "bits"}, odd).out);
}

// A file CHIRP wrote and a user edited, by hand: `#` rows before the header (after a byte-order
// mark) and between rows (one with a quoted first field), cross tones, Power, columns this
// program does not know (RxDtcsCode, CrossMode, Club), CR LF, a 6.25 kHz and a 12.5 kHz channel,
// a frequency and an offset with more than six decimals. Its rewrite, by hand too: every row and
// column where it stood, Frequency and Offset the decimals read with CHIRP's six decimals (1 Hz,
// halves away from zero). The rules are CHIRP's as its users describe them: it skips a row whose
// first field starts with `#` and keeps it, holds six decimals, and reads columns by the header.
TEST(ChirpList, AFileComesBackWhole) {
  const std::string file = golden("chirp_carried.csv");
  const std::string rewritten = golden("chirp_carried_rewritten.csv");
  const std::string line6 = "dmcal: -:6: ";
  const std::string warnings =
      "dmcal: -:3: RX '446.00625': outside 21.4 to 349.075 MHz: the pattern saturates to all 1 "
      "and the radio cannot be set there\n"
      "dmcal: -:3: TX '446.00625': outside 0 to 327.675 MHz: the pattern saturates to all 1 and "
      "the radio cannot be set there\n"
      "dmcal: -:5: RX '145.6125': off the 5 kHz raster, rounded to 145.615 MHz\n"
      "dmcal: -:5: TX '145.0125': off the 5 kHz raster, rounded to 145.015 MHz\n" +
      line6 + "RX '146.5212345': off the 5 kHz raster, rounded to 146.52 MHz\n" + line6 +
      "TX '147.12123499': off the 5 kHz raster, rounded to 147.12 MHz\n";
  const std::string roundings =
      line6 +
      "RX '146.5212345': more than six decimals, written as 146.521235 (CHIRP holds no more)\n" +
      line6 +
      "Offset '0.60000049': more than six decimals, written as 0.600000 (CHIRP holds no more)\n";
  const std::string split =
      "dmcal: -:8: RX '144.0875': off the 5 kHz raster, rounded to 144.09 MHz\n"
      "dmcal: -:8: TX '149.0875': off the 5 kHz raster, rounded to 149.09 MHz\n";
  expectRun({"--list", "-", "-f", "chirp"}, file, 0, rewritten, warnings + roundings + split);
  // The `#` rows are no channels and no bad lines in the other formats.
  const ProcessResult bits = dmcal({"--list", "-", "-f", "bits"}, file);
  EXPECT_EQ(bits.err, warnings + split);
  // Codes 24843 29003, 25024 29424, 24538 29818: the ties up.
  EXPECT_EQ(bits.out,
            "111111111111111 111111111111111\n011000010000101 011100010100101\n"
            "011000011100000 011100101111000\n010111111101101 011101000111101\n");
  // What was written loads back as written: the same channels, and the same file once more with
  // nothing left to round.
  const ProcessResult back = dmcal({"--list", "-", "-f", "bits"}, rewritten);
  EXPECT_EQ(statusOf(back), 0);
  EXPECT_EQ(back.out, bits.out);
  const ProcessResult again = dmcal({"--list", "-", "-f", "chirp"}, rewritten);
  EXPECT_EQ(again.out, rewritten);
  EXPECT_EQ(again.err.find("six decimals"), std::string::npos) << again.err;
}

// `#` rows before the header leave a file a CHIRP file (not a plain list), after it they are
// skipped; -f chirp keeps them in place, and adds the columns of the channel a file lacks.
TEST(ChirpList, CommentRowsAreSkippedAndKept) {
  const std::string bits = "011000001001000 011100010100100\n";
  const RunCase cases[] = {
      {{"--list", "-", "-f", "bits"},
       "# made by hand\nLocation,Frequency\n# one\n1,145\n",
       0,
       bits,
       ""},
      {{"--list", "-", "--list-format=chirp", "-f", "bits"},
       "\n#a,\"b\n\nLocation,Frequency\n1,145\n",
       0,
       bits,
       ""},
      {{"--list", "-", "-f", "chirp"},
       "#a,b\nLocation,Frequency\n# mid, \"x\"\n1,145\n\"#q\nr\",s\n",
       0,
       "#a,b\nLocation,Frequency,Name,Duplex,Offset\n# mid, \"x\"\n1,145.000000,,,0.000000\n"
       "\"#q\nr\",s\n",
       ""},
      // A first field that starts with # once its quotes are off is a # row, not the header.
      {{"--list", "-", "--list-format=chirp", "-f", "chirp"},
       "\"\"#x,Location,Frequency\n",
       0,
       "\"\"#x,Location,Frequency\n" + std::string(kHeader),
       ""},
      // A plain list's comments are not carried (their text need not be CSV).
      {{"--list", "-", "-f", "chirp", "-q"},
       "# a plain list\n145 145\n",
       0,
       std::string(kHeader) + "1,,145.000000,,0.000000" + kPlainTail,
       ""},
  };
  for (const RunCase& c : cases) expectRun(c);
}

// Frequencies are written as the decimals given, to CHIRP's six decimals: a tie of the seventh
// goes away from zero, whatever follows it; an offset is TX less RX, each rounded.
TEST(ChirpList, FrequenciesAreTheDecimalsGivenToSixDecimals) {
  struct Case {
    std::vector<std::string> args;
    std::string row;  // after the Location
  };
  const Case cases[] = {
      {{"5.332", "5.332"}, ",5.332000,,0.000000"},
      {{"446.00625", "446.00625"}, ",446.006250,,0.000000"},
      {{"146.5212345", "146.5212345"}, ",146.521235,,0.000000"},
      {{"146.0000005", "146.6000015"}, ",146.000001,+,0.600001"},
      {{"146.00000049999999999", "145.4000005"}, ",146.000000,-,0.599999"},
      {{"--", "-0.0000005", "1.45e2"}, ",-0.000001,+,145.000001"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-q", "-f", "chirp"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    expectRun(args, "", 0, std::string(kHeader) + "1," + c.row + kPlainTail, "");
  }
  expectRun({"-f", "chirp", "146.52", "146.5212345"}, "", 0,
            std::string(kHeader) + "1,,146.520000,+,0.001235" + kPlainTail,
            "dmcal: TX '146.5212345': off the 5 kHz raster, rounded to 146.52 MHz\n"
            "dmcal: TX '146.5212345': more than six decimals, written as 146.521235 (CHIRP holds "
            "no more)\n");
}

struct RowCase {
  std::string rows;  // after the header
  int status;
  std::string out;  // -f bits
  std::string err;
};

TEST(ChirpList, RowsThatGiveNoChannelAreBadLines) {
  const std::string header = "Location,Name,Frequency,Duplex,Offset\r\n";
  const std::string bits145 = "011000001001000 011100010100100\n";
  const RowCase cases[] = {
      {"1,a,145,x,0\n", 1, "", "dmcal: -:2: Duplex 'x': not empty, +, -, split or off\n"},
      {"1,a,145,+,\n", 1, "", "dmcal: -:2: Offset '': not a number\n"},
      {"1,a,145,-,\"0,6\"\n", 1, "", "dmcal: -:2: Offset '0,6': not a number\n"},
      // An exponent is no decimal text: the sum is worked out in binary, near enough.
      {"1,a,1.45E2,+,0.6\n", 0, "011000001001000 011100011100000\n", ""},
      {"1,a,,,\n", 1, "", "dmcal: -:2: RX '': not a number\n"},
      {"1,a,145 MHz,+,0.6\n", 1, "", "dmcal: -:2: RX '145 MHz': not a number\n"},
      {"1,a,x,-,y\n", 1, "",
       "dmcal: -:2: RX 'x': not a number\ndmcal: -:2: Offset 'y': not a number\n"},
      {"1,a,145,split,1e99\n", 1, "", "dmcal: -:2: TX '1e99': Overflow\n"},
      // Empty rows of a spreadsheet, and a name over two lines, named by its first.
      {",,,,\n\n1,\"two\nlines\",145,,\n", 0, bits145, ""},
      {"1,\"open,145,,\n2,b,145,,\n", 1, "", "dmcal: -:2: a quoted field is not closed\n"},
      {"1,\"" + std::string(5000, 'x') + "\n2,b,145,,\n", 1, bits145,
       "dmcal: -:2: line longer than 4096 bytes\n"},
      {"1,\"a\n" + std::string(3000, 'x') + "\n" + std::string(3000, 'x') + "\",145,,\n3,b,145,,\n",
       1, bits145,
       "dmcal: -:2: record longer than 4096 bytes (a quoted field that is never closed?)\n"},
      // Refused while its quote is open, a record's lines up to the closing quote go with it.
      {"1,\"a\n" + std::string(3000, 'x') + "\n" + std::string(3000, 'x') +
           "\nend\",145,,\n3,b,145,,\n",
       1, bits145,
       "dmcal: -:2: record longer than 4096 bytes (a quoted field that is never closed?)\n"},
      // A line too long inside a quoted field ends its record, named by its first line.
      {"1,\"a\n" + std::string(5000, 'x') + "\n2,b,145,,\n", 1, bits145,
       "dmcal: -:2: line longer than 4096 bytes\n"},
      // 145 - 145.6 is -0.6 MHz, exactly: below what the bits express.
      {"1,a,145,-,145.6\n", 0, "011000001001000 000000000000000\n",
       "dmcal: -:2: TX '-0.6': outside 0 to 327.675 MHz: the pattern saturates to all 0 and the "
       "radio cannot be set there\n"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.rows);
    expectRun({"--list", "-", "-f", "bits"}, header + c.rows, c.status, c.out, c.err);
  }
}

// The header row tells the form, whatever the column order and case; --list-format overrides it.
TEST(ChirpList, TheHeaderRowTellsTheForm) {
  const std::string tryHelp = "Try 'dmcal --help' for more information.\n";
  const std::string bits = "011000001001000 011100011100000\n";
  const RunCase cases[] = {
      {{"--list", "-", "-f", "bits"},
       "\n\xEF\xBB\xBF offset , FREQUENCY,location,duplex\n0.6,145,1,+\n",
       0,
       bits,
       ""},
      {{"--list", "-", "-f", "bits"},
       "Frequency,Location\n145,1\n",
       0,
       "011000001001000 011100010100100\n",
       ""},
      // A plain list stays plain, comments and all; a header without Location is no guess.
      {{"--list", "-", "-f", "bits"}, "# Location,Frequency\n145 145.6\n", 0, bits, ""},
      {{"--list", "-", "-f", "bits"},
       "Name,Frequency\n",
       1,
       "",
       "dmcal: -:1: expected RX TX [label]\n"},
      {{"--list", "-", "--list-format=chirp", "-f", "csv"},
       "Name,Frequency\n145,145\n",
       0,
       "rx_mhz,tx_mhz,rx_code,tx_code,rx_bits,tx_bits,rx_diodes,tx_diodes,location,label\n"
       "145,145,24720,29000,011000001001000,011100010100100,15 12 11 10 9 8 6 5 3 2 1,"
       "15 11 10 9 7 5 4 2 1,,145\n",
       ""},
      {{"--list", "-", "--list-format", "chirp", "-f", "bits"},
       "145 145.6\n146 146.6\n",
       1,
       "",
       "dmcal: -:1: not a channel list's header row: it names no Frequency column\n"},
      // A header whose quote never closes names no column (it once read fields it had not split).
      {{"--list", "-", "--list-format=chirp", "-f", "bits"},
       "Location,\"Frequency,Name\n145,1\n",
       1,
       "",
       "dmcal: -:1: not a channel list's header row: it names no Frequency column\n"},
      {{"--list", "-", "--list-format=plain", "-f", "bits"},
       "Location,Frequency\n",
       1,
       "",
       "dmcal: -:1: expected RX TX [label]\n"},
      {{"--list", "-", "-f", "json"}, "Location,Frequency\r\n", 0, "[]\n", ""},
      {{"--list-format=chirp", "145", "145.6"},
       "",
       2,
       "",
       "dmcal: --list-format is for --list of channels (not with --decode or --change)\n" +
           tryHelp},
      {{"--decode", "--list", "-", "--list-format=chirp"},
       "",
       2,
       "",
       "dmcal: --list-format is for --list of channels (not with --decode or --change)\n" +
           tryHelp},
      {{"--list", "-", "--list-format=csv"},
       "",
       2,
       "",
       "dmcal: invalid list format 'csv' (plain or chirp)\n" + tryHelp},
  };
  for (const RunCase& c : cases) expectRun(c);
}

// -f chirp writes the channels every form computed, as UTF-8.
TEST(ChirpList, EveryFormWritesChirpRows) {
  const RunCase cases[] = {
      {{"-f", "chirp", "145", "145.6"},
       "",
       0,
       std::string(kHeader) + "1,,145.000000,+,0.600000" + kPlainTail,
       ""},
      {{"-f", "chirp", "146.94", "146.34"},
       "",
       0,
       std::string(kHeader) + "1,,146.940000,-,0.600000" + kPlainTail,
       ""},
      {{"--decode", "011000001001000", "011100011100000", "-f", "chirp"},
       "",
       0,
       std::string(kHeader) + "1,,145.000000,+,0.600000" + kPlainTail + "2,,145.005000,+,0.600000" +
           kPlainTail,
       ""},
      {{"--change", "145", "145.6", "145.5", "145.5", "-f", "chirp"},
       "",
       0,
       std::string(kHeader) + "1,old,145.000000,+,0.600000" + kPlainTail +
           "2,new,145.500000,,0.000000" + kPlainTail,
       ""},
      // Boards and re-soldering plans in bulk: rows named by each line's label.
      {{"--decode", "--list", "-", "-f", "chirp"},
       "011000001001000 011100011100000 home\n",
       0,
       std::string(kHeader) + "1,home,145.000000,+,0.600000" + kPlainTail +
           "2,home,145.005000,+,0.600000" + kPlainTail,
       ""},
      {{"--change", "--list", "-", "-f", "chirp"},
       "145 145.6 145.5 145.5 radio 1\n",
       0,
       std::string(kHeader) + "1,radio 1 old,145.000000,+,0.600000" + kPlainTail +
           "2,radio 1 new,145.500000,,0.000000" + kPlainTail,
       ""},
      // Bytes that are not UTF-8 become U+FFFD; a name with a comma or quote is quoted.
      {{"--list", "-", "-f", "chirp"},
       "145 145 caf\xE9 \"1\", \xE4\xB8\xAD\n",
       0,
       std::string(kHeader) + "1,\"caf\xEF\xBF\xBD \"\"1\"\", \xE4\xB8\xAD\",145.000000,,0.000000" +
           kPlainTail,
       ""},
  };
  for (const RunCase& c : cases) expectRun(c);
}

// --help shows reading and writing these lists with an example, and the example runs.
TEST(ChirpList, HelpShowsAWorkingExample) {
  const std::string help = dmcal({"--help"}).out;
  EXPECT_NE(help.find("dmcal --list memories.csv -f chirp"), std::string::npos) << help;
  EXPECT_NE(help.find("--list-format=plain|chirp"), std::string::npos);
  ScratchDirectory scratch;
  const std::string file = scratch.file("memories.csv");
  std::ofstream(file, std::ios::binary) << golden("chirp_export.csv");
  const ProcessResult run = dmcal({"--list", file, "-f", "chirp"});
  EXPECT_EQ(statusOf(run), 0);
  EXPECT_EQ(run.out, golden("chirp_export_rewritten.csv"));
}

// README's example runs as shown: the file its printf makes, and what --list prints of it.
TEST(ChirpList, ReadmeExampleRunsAsShown) {
  const std::string readme = readFile(std::string(DMCAL_TEST_DATA) + "/../../../README.md");
  const std::string start = "    $ printf '", command = "    $ dmcal --list memories.csv\n";
  const std::size_t printfAt = readme.find(start + "Location,");
  const std::size_t commandAt = readme.find(command, printfAt);
  ASSERT_NE(commandAt, std::string::npos);
  std::string file;
  for (std::size_t at = printfAt + start.size(); readme.at(at) != '\''; ++at) {
    if (readme.compare(at, 2, "\\n") == 0) {
      file += '\n';
      ++at;
    } else {
      file += readme[at];
    }
  }
  std::string shown;
  for (std::size_t at = commandAt + command.size(); readme.compare(at, 4, "    ") == 0;) {
    const std::size_t end = readme.find('\n', at) + 1;
    shown += readme.substr(at + 4, end - at - 4);
    at = end;
  }
  ScratchDirectory scratch;
  const std::string path = scratch.file("memories.csv");
  std::ofstream(path, std::ios::binary) << file;
  const ProcessResult run = dmcal({"--list", path});
  EXPECT_EQ(statusOf(run), 0);
  std::string err = run.err;
  err.replace(err.find(path), path.size(), "memories.csv");
  EXPECT_EQ(run.out + err, shown);
}

// A CHIRP file is UTF-8 whatever the locale, and so is what -f chirp writes: in a GB18030
// locale a CHIRP name shows in the table as the locale's characters, and a plain list's label
// (in the locale's character set) is written in UTF-8.
TEST(ChirpList, ChirpTextIsUtf8WhateverTheLocale) {
  const std::string dir = chineseLocaleDir("GB18030");
  if (dir.empty()) GTEST_SKIP() << "localedef cannot make zh_CN.GB18030 here" << kLocalesPackage;
  const Environment env = {
      {"LC_ALL", "zh_CN.GB18030"},
      {"LOCPATH", dir},
      {"LSAN_OPTIONS", "suppressions=" + std::string(DMCAL_TEST_DATA) + "/lsan_locale.supp"}};
  const std::string gb = "\xD6\xD0\xCE\xC4", utf8 = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
  const std::string chirpFile = "Location,Name,Frequency\n1," + utf8 + ",145\n";
  EXPECT_EQ(dmcalIn(env, {"--list", "-", "--no-header"}, chirpFile).out,
            "145           145           011000001001000 011100010100100   1     " + gb + "\n");
  EXPECT_EQ(dmcalIn(env, {"--list", "-", "-f", "chirp"}, chirpFile).out,
            "Location,Name,Frequency,Duplex,Offset\n1," + utf8 + ",145.000000,,0.000000\n");
  // A byte that is no GB18030 character becomes U+FFFD.
  EXPECT_EQ(dmcalIn(env, {"--list", "-", "-f", "chirp"}, "145 145 " + gb + "\xFF\n").out,
            std::string(kHeader) + "1," + utf8 + "\xEF\xBF\xBD,145.000000,,0.000000" + kPlainTail);
}

}  // namespace
}  // namespace dmcal::test
