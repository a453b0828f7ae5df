// The command-line forms of the real binary: exact output of every form and format, the errors
// and warnings with their statuses, and agreement with the interactive run for the same
// frequencies.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "support/json_reader.h"
#include "support/scratch_directory.h"
#include "support/workbench_run.h"

namespace dmcal::test {
namespace {

// The RX code counts 5 kHz steps from 21.4 MHz, the TX code from 0, and the fifteen bits are the
// code without its lowest bit. For RX 145 that is (145 - 21.4) / 0.005 = 24720, halved to 12360,
// binary 011000001001000; for TX 145.6 it is 29120, halved to 14560. The Diodes line names the
// bits that are 0.
constexpr const char* kTable145 =
    "         接收RX=  145 MHz                 发射TX= 145.6  MHz\n"
    "               15 =    0                       15 =   0\n"
    "               14 =    1                       14 =   1\n"
    "               13 =    1                       13 =   1\n"
    "               12 =    0                       12 =   1\n"
    "               11 =    0                       11 =   0\n"
    "               10 =    0                       10 =   0\n"
    "               9  =    0                       9  =   0\n"
    "               8  =    0                       8  =   1\n"
    "               7  =    1                       7  =   1\n"
    "               6  =    0                       6  =   1\n"
    "               5  =    0                       5  =   0\n"
    "               4  =    1                       4  =   0\n"
    "               3  =    0                       3  =   0\n"
    "               2  =    0                       2  =   0\n"
    "               1  =    0                       1  =   0\n"
    "Diodes: RX 15 12 11 10 9 8 6 5 3 2 1; TX 15 11 10 9 5 4 3 2 1\n";

// Has no line end, so a list case can append ",label" before it, as the program does for --list.
constexpr const char* kCsvHeader =
    "rx_mhz,tx_mhz,rx_code,tx_code,rx_bits,tx_bits,rx_diodes,tx_diodes";
// The row without a label or line end. The diode numbers are separated by blanks, so a diode set
// stays one unquoted CSV field.
constexpr const char* kCsv145 =
    "145,145.6,24720,29120,011000001001000,011100011100000,15 12 11 10 9 8 6 5 3 2 1,"
    "15 11 10 9 5 4 3 2 1";
// The closing brace is left off on purpose: the pair form adds "}" and the list forms add a label
// member first, so both are checked against the same eight members.
constexpr const char* kJson145 =
    R"({"rx_mhz":145,"tx_mhz":145.6,"rx_code":24720,"tx_code":29120,)"
    R"("rx_bits":"011000001001000","tx_bits":"011100011100000",)"
    R"("rx_diodes":[15,12,11,10,9,8,6,5,3,2,1],"tx_diodes":[15,11,10,9,5,4,3,2,1])";

// The change from 145 145.6 to 145.01 145.6 under its "bit" row.
constexpr const char* kChangeRows =
    " 15  keep the diode    keep the diode\n"
    " 14  keep open         keep open\n"
    " 13  keep open         keep open\n"
    " 12  keep the diode    keep open\n"
    " 11  keep the diode    keep the diode\n"
    " 10  keep the diode    keep the diode\n"
    "  9  keep the diode    keep the diode\n"
    "  8  keep the diode    keep open\n"
    "  7  keep open         keep open\n"
    "  6  keep the diode    keep open\n"
    "  5  keep the diode    keep the diode\n"
    "  4  keep open         keep the diode\n"
    "  3  keep the diode    keep the diode\n"
    "  2  keep the diode    keep the diode\n"
    "  1  remove the diode  keep the diode\n"
    "RX: fit 0, remove 1 (1), keep 14\n"
    "TX: fit 0, remove 0, keep 15\n";

// A case that succeeds with nothing on standard error.
struct FormCase {
  // Passed after the program's name, one element per argument, without a shell in between.
  std::vector<std::string> args;
  // The whole of standard input; empty for the forms that take their operands from the command
  // line.
  std::string input;
  // Compared byte for byte, so trailing blanks and the last line end count.
  std::string out;
};

// Runs each form through expectRun and compares complete outputs. An intended change of layout
// therefore has to be made in the shared constants above as well as in the rows written out here.
TEST(Workbench, EveryFormWritesItsExactOutput) {
  // Mixes what a reader has to pass over: a comment, a CR LF end, an empty line and a row without
  // a label. Only two rows may come out, and "home" must not keep the CR.
  const std::string list = "# two channels\n145 145.6 home\r\n\n144.01 144.61\n";
  // Decoding gives two channels for a pattern because the bits lack the code's lowest bit: all 0
  // is RX code 0 or 1, 21.4 or 21.405 MHz. In a change, a bit going from 0 to 1 removes a diode
  // and one going from 1 to 0 fits one. RX 145 to 145.5 takes the halved code from 12360 to 12410,
  // which sets bits 6, 5 and 2: three removed, none fitted, twelve kept.
  const FormCase cases[] = {
      {{"145", "145.6"}, "", kTable145},
      {{"--format=table", "145", "145.6"}, "", kTable145},
      {{"-f", "bits", "145", "145.6"}, "", "011000001001000 011100011100000\n"},
      // Codes are rounded to the nearest step: 144.01 MHz is 24522 steps, not the pattern of 144.00
      // MHz.
      {{"-fbits", "144.01", "144.61"}, "", "010111111100101 011100001111101\n"},
      {{"--format", "csv", "145", "145.6"}, "", std::string(kCsvHeader) + "\n" + kCsv145 + "\n"},
      {{"145", "145.6", "-f", "json"}, "", std::string(kJson145) + "}\n"},
      {{"--list", "-", "-f", "bits"},
       list,
       "011000001001000 011100011100000\n010111111100101 011100001111101\n"},
      {{"--list", "-"},
       list,
       "RX MHz        TX MHz        RX bits 15..1   TX bits 15..1   label\n"
       "145           145.6         011000001001000 011100011100000   home\n"
       "144.01        144.61        010111111100101 011100001111101\n"},
      {{"--list", "-", "-f", "csv"},
       list,
       std::string(kCsvHeader) + ",label\n" + kCsv145 +
           ",home\n144.01,144.61,24522,28922,010111111100101,011100001111101,15 13 5 4 2,"
           "15 11 10 9 8 2,\n"},
      {{"--list", "-", "-f", "json"}, "", "[]\n"},
      {{"--list", "-", "-f", "json"},
       "145 145.6 home\n",
       "[\n" + std::string(kJson145) + R"(,"label":"home"})" + "\n]\n"},
      {{"--decode", "011000001001000", "011100011100000"},
       "",
       "RX 011000001001000: 145 MHz or 145.005 MHz\nTX 011100011100000: 145.6 MHz or 145.605 "
       "MHz\n"},
      {{"--decode", "000000000000000", "111111111111111", "-f", "csv"},
       "",
       std::string(kCsvHeader) + "\n21.4,327.67,0,65534,000000000000000,111111111111111,"
                                 "15 14 13 12 11 10 9 8 7 6 5 4 3 2 1,\n"
                                 "21.405,327.675,1,65535,000000000000000,111111111111111,"
                                 "15 14 13 12 11 10 9 8 7 6 5 4 3 2 1,\n"},
      {{"--change", "145", "145.6", "145.01", "145.6"},
       "",
       std::string("RX 145 -> 145.01 MHz, TX 145.6 -> 145.6 MHz\nbit  RX                TX\n") +
           kChangeRows},
      {{"--change", "145", "145.6", "145.5", "146.1", "-f", "csv"},
       "",
       "side,from_mhz,to_mhz,from_code,to_code,from_bits,to_bits,fit,remove,fit_count,"
       "remove_count,keep_count\n"
       "RX,145,145.5,24720,24820,011000001001000,011000001111010,,6 5 2,0,3,12\n"
       "TX,145.6,146.1,29120,29220,011100011100000,011100100010010,8 7 6,9 5 2,3,3,9\n"},
  };
  // FormCase leaves out status and error text; they are fixed here as 0 and empty, so an
  // unexpected warning fails the case too.
  for (const FormCase& c : cases) expectRun({c.args, c.input, 0, c.out, ""});
}

// The forms that read their operands from a list, jsonl, and --no-header.
TEST(Workbench, ListFormsJsonLinesAndNoHeader) {
  // The comment between the two changes must give no rows, and the second change has no label, so
  // its CSV rows end in an empty field.
  const std::string changes = "145 145.6 145.5 146.1 radio 1\n# done\n145 145.6 145.01 145.6\n";
  // Used for two records in one case: the first adds its label after three blanks, the second has
  // none and must end right after "MHz".
  const std::string changeHeading = "RX 145 -> 145.01 MHz, TX 145.6 -> 145.6 MHz";
  // Stops after the TX bits, because the blanks before a label are written only when there is one.
  const std::string row145 = "145           145.6         011000001001000 011100011100000";
  // An empty list gives no output at all in jsonl, whereas json still writes an empty array. A
  // decoded list line gives two rows, codes 24720 and 24721 for the RX pattern here, and both
  // carry the line's label. Text records of a change list are separated by one empty line, with
  // none after the last.
  const FormCase cases[] = {
      {{"-f", "jsonl", "145", "145.6"}, "", std::string(kJson145) + "}\n"},
      {{"-f", "jsonl", "--list", "-"},
       "145 145.6 a\n145 145.6\n",
       std::string(kJson145) + R"(,"label":"a"})" + "\n" + kJson145 + R"(,"label":""})" + "\n"},
      {{"-f", "jsonl", "--list", "-"}, "", ""},
      {{"--no-header", "--list", "-"}, "145 145.6 a\n", row145 + "   a\n"},
      {{"--no-header", "-f", "csv", "145", "145.6"}, "", std::string(kCsv145) + "\n"},
      {{"--decode", "--list", "-"},
       "011000001001000 011100011100000 board 7\n",
       "RX MHz        TX MHz        RX bits 15..1   TX bits 15..1   label\n" + row145 +
           "   board 7\n"
           "145.005       145.605       011000001001000 011100011100000   board 7\n"},
      {{"--decode", "--list", "-", "-f", "jsonl"},
       "011000001001000 011100011100000 b\n",
       std::string(kJson145) + R"(,"label":"b"})" + "\n" +
           R"({"rx_mhz":145.005,"tx_mhz":145.605,"rx_code":24721,"tx_code":29121,)"
           R"("rx_bits":"011000001001000","tx_bits":"011100011100000",)"
           R"("rx_diodes":[15,12,11,10,9,8,6,5,3,2,1],"tx_diodes":[15,11,10,9,5,4,3,2,1],)"
           R"("label":"b"})"
           "\n"},
      {{"--change", "--list", "-", "--no-header"},
       "145 145.6 145.01 145.6 radio 1\n# done\n145 145.6 145.01 145.6\n",
       changeHeading + "   radio 1\n" + kChangeRows + "\n" + changeHeading + "\n" + kChangeRows},
      {{"--change", "--list", "-", "-f", "csv"},
       changes,
       "side,from_mhz,to_mhz,from_code,to_code,from_bits,to_bits,fit,remove,fit_count,"
       "remove_count,keep_count,label\n"
       "RX,145,145.5,24720,24820,011000001001000,011000001111010,,6 5 2,0,3,12,radio 1\n"
       "TX,145.6,146.1,29120,29220,011100011100000,011100100010010,8 7 6,9 5 2,3,3,9,radio 1\n"
       "RX,145,145.01,24720,24722,011000001001000,011000001001001,,1,0,1,14,\n"
       "TX,145.6,145.6,29120,29120,011100011100000,011100011100000,,,0,0,15,\n"},
  };
  for (const FormCase& c : cases) expectRun({c.args, c.input, 0, c.out, ""});
}

// --help names every form with an example, and each example runs.
TEST(Workbench, HelpShowsEveryFormWithAWorkingExample) {
  // Fetched once and searched below; the examples are checked against this text and then run as
  // real commands.
  const std::string help = dmcal({"--help"}).out;
  // Every example must end with status 0. The one with -5 is outside the radio's range, but that
  // is only a warning without -s, and "--" keeps -5 from being read as an option. The -s example
  // uses frequencies on the raster, since a warning would turn its status into 1.
  const std::vector<std::vector<std::string>> examples = {
      {"145", "145.6"},
      {"--decode", "011000001001000", "011100011100000"},
      {"--change", "145", "145.6", "145.5", "146.1"},
      {"-f", "csv", "145", "145.6"},
      {"--", "-5", "145"},
      {"--no-header", "-f", "csv", "145", "145.6"},
      {"-q", "145.601", "145.6"},
      {"-s", "-f", "bits", "145", "145.6"}};
  // The arguments are joined with single blanks and must appear in the help exactly so; rewording
  // an example in the help means changing it here too.
  for (const auto& example : examples) {
    std::string command = "dmcal";
    for (const std::string& arg : example) command += " " + arg;
    EXPECT_NE(help.find(command), std::string::npos) << command;
    EXPECT_EQ(statusOf(dmcal(example)), 0) << command;
  }
  // The list examples read standard input.
  const std::pair<std::vector<std::string>, std::string> listExamples[] = {
      {{"--decode", "--list", "-"}, "011000001001000 011100011100000 shack\n"},
      {{"--change", "--list", "-"}, "145 145.6 145.5 146.1 radio 1\n"},
      {{"-f", "jsonl", "--list", "-"}, "145 145.6 home\n"}};
  // These forms take their rows from standard input, so each example is paired with a line that
  // suits its form: two patterns, four frequencies, or two frequencies, with a label.
  for (const auto& [example, input] : listExamples) {
    std::string command = "dmcal";
    for (const std::string& arg : example) command += " " + arg;
    EXPECT_NE(help.find(command), std::string::npos) << command;
    const ProcessResult run = dmcal(example, input);
    EXPECT_EQ(statusOf(run), 0) << command;
    // Status 0 alone would also be the result of an empty list; output shows that the line was
    // read.
    EXPECT_NE(run.out, "") << command;
  }
  // This example names a file that the test does not create, so only its text is looked for.
  EXPECT_NE(help.find("dmcal --list bands.txt"), std::string::npos);
  EXPECT_NE(help.find("FILE - is standard input"), std::string::npos);
  // Keeps the help within 80 columns. The size is in bytes, so a character of several bytes would
  // count more than once.
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

// --help and --version are options like the others: abbreviated as getopt_long allows, with
// their short forms, answered wherever they stand before "--", and taken as the argument of an
// option that needs one.
TEST(Workbench, HelpAndVersionAreOptionsLikeTheOthers) {
  const std::string help = dmcal({"--help"}).out;
  const std::string version = dmcal({"--version"}).out;
  // rfind with position 0 can match only at the start, so this tests a prefix. It is an assertion
  // because the two texts are the reference for the cases below.
  ASSERT_EQ(help.rfind("Usage: dmcal\n", 0), 0u) << help;
  ASSERT_EQ(version.rfind("dmcal ", 0), 0u) << version;
  EXPECT_NE(version.find("MIT License"), std::string::npos);
  struct Case {
    std::vector<std::string> args;
    // A reference to help or version above, which both outlive the table; the long texts are not
    // copied for every case.
    const std::string& out;
  };
  const Case cases[] = {
      {{"-h"}, help},
      {{"--hel"}, help},
      {{"145", "--help"}, help},
      {{"-V"}, version},
      {{"--vers"}, version},
      {{"-f", "csv", "-V"}, version},
      {{"--list", "-", "--help"}, help},
  };
  for (const Case& c : cases) expectRun(c.args, "", 0, c.out, "");
}

// An abbreviation of two or more long options is ambiguous, in GNU's words, naming them all; one
// that an option's full name is, or that abbreviates one option only, is that option.
TEST(Workbench, AmbiguousAbbreviationsNameTheirPossibilities) {
  // The end of the message shared by the first three cases. It names the options in a fixed order,
  // which the comparison of the whole text also checks.
  const std::string lists = "possibilities: '--list' '--list-format'\n" + kTryHelp;
  // The name ends at "=", so --lis=x is reported as '--lis'. Options are handled from left to
  // right: in "--list-f x --li" the bad list format is reported and the ambiguous --li after it is
  // never reached. A name longer than any option, such as --lists, abbreviates nothing, and an
  // empty name before "=" is unrecognized rather than ambiguous.
  const RunCase cases[] = {
      {{"--li", "x"}, "", 2, "", "dmcal: option '--li' is ambiguous; " + lists},
      {{"--lis=x"}, "", 2, "", "dmcal: option '--lis' is ambiguous; " + lists},
      {{"--l"}, "", 2, "", "dmcal: option '--l' is ambiguous; " + lists},
      {{"--d", "1", "2"},
       "",
       2,
       "",
       "dmcal: option '--d' is ambiguous; possibilities: '--decode' '--dpi'\n" + kTryHelp},
      {{"--list-f", "x", "--li"},
       "",
       2,
       "",
       "dmcal: invalid list format 'x' (plain or chirp)\n" + kTryHelp},
      {{"--list", "-", "--list-f", "plain", "--no-h"},
       "145 145.6\n",
       0,
       "145           145.6         011000001001000 011100011100000\n",
       ""},
      {{"--no", "145", "145.6"},
       "",
       2,
       "",
       "dmcal: option '--no' is ambiguous; possibilities: '--no-header' '--no-progress'\n" +
           kTryHelp},
      {{"--p", "145", "145.6"},
       "",
       2,
       "",
       "dmcal: option '--p' is ambiguous; possibilities: '--paper' '--progress'\n" + kTryHelp},
      {{"--lists"}, "", 2, "", "dmcal: unrecognized option '--lists'\n" + kTryHelp},
      {{"--=x"}, "", 2, "", "dmcal: unrecognized option '--=x'\n" + kTryHelp},
  };
  for (const RunCase& c : cases) expectRun(c);
}

// Comparing a pattern with itself must leave all fifteen positions as they are, also where the
// pattern is saturated.
TEST(Workbench, ChangeOfAPairToItselfChangesNothing) {
  // The first element spells out std::pair so that the type of the braced list can be deduced. TX
  // 433.5 lies above the range and RX 20 below it, so their patterns saturate to all 1 and all 0.
  // The warnings this brings go to standard error and are not looked at here.
  for (const auto& [rx, tx] : {std::pair{"145", "145.6"}, {"144.01", "433.5"}, {"20", "0"}}) {
    const ProcessResult run = dmcal({"--change", rx, tx, rx, tx, "-f", "json"});
    const auto json = JsonReader::parse(run.out);
    // Stops the test before the result is dereferenced; without a parsed document the checks below
    // have nothing to read.
    ASSERT_TRUE(json) << run.out;
    for (const char* side : {"rx", "tx"}) {
      EXPECT_EQ((*json)[side]["fit"].size(), 0u) << rx << " " << tx;
      EXPECT_EQ((*json)[side]["remove"].size(), 0u);
      // Fit, remove and keep together account for the fifteen bits, so with nothing fitted or
      // removed the count has to be 15.
      EXPECT_EQ((*json)[side]["keep_count"].number, 15);
      EXPECT_EQ((*json)[side]["from_bits"].text, (*json)[side]["to_bits"].text);
    }
  }
}

// Status 2 means the command line or the list file could not be used, and nothing is written to
// standard output. Status 1 means that some list lines failed while the others were done. Warnings
// alone leave the status at 0.
TEST(Workbench, ErrorsAndWarningsGoToStandardErrorWithTheirStatus) {
  const std::string& tryHelp = kTryHelp;
  const RunCase cases[] = {
      {{"--x"}, "", 2, "", "dmcal: unrecognized option '--x'\n" + tryHelp},
      {{"-x", "1", "2"}, "", 2, "", "dmcal: invalid option -- 'x'\n" + tryHelp},
      {{"--list"}, "", 2, "", "dmcal: option '--list' requires an argument\n" + tryHelp},
      {{"--decode=1", "2"},
       "",
       2,
       "",
       "dmcal: option '--decode' doesn't allow an argument\n" + tryHelp},
      {{"-f", "xml", "1", "2"},
       "",
       2,
       "",
       "dmcal: invalid format 'xml' (one of table, bits, csv, json, jsonl, chirp, svg, pdf, "
       "png)\n" +
           tryHelp},
      {{"145"}, "", 2, "", "dmcal: expected RX TX (two frequencies in MHz)\n" + tryHelp},
      // --help as an option's argument, after "--", or given an argument is no answer.
      {{"--list", "--help"}, "", 2, "", "dmcal: --help: No such file or directory\n"},
      {{"-f", "--help", "145", "145.6"},
       "",
       2,
       "",
       "dmcal: invalid format '--help' (one of table, bits, csv, json, jsonl, chirp, svg, pdf, "
       "png)\n" +
           tryHelp},
      {{"--", "--help", "145"}, "", 2, "", "dmcal: RX '--help': not a number\n" + tryHelp},
      {{"--help=x"}, "", 2, "", "dmcal: option '--help' doesn't allow an argument\n" + tryHelp},
      {{"--list", "-", "145"},
       "",
       2,
       "",
       "dmcal: --list FILE takes no further arguments\n" + tryHelp},
      {{"--decode", "--change", "1", "2"},
       "",
       2,
       "",
       "dmcal: --decode and --change are separate forms; give one\n" + tryHelp},
      {{"145.6MHz", "145"}, "", 2, "", "dmcal: RX '145.6MHz': not a number\n" + tryHelp},
      {{"145", ""}, "", 2, "", "dmcal: TX '': not a number\n" + tryHelp},
      {{"145", "145.6%"}, "", 2, "", "dmcal: TX '145.6%': Type mismatch\n" + tryHelp},
      {{"1E39", "145"}, "", 2, "", "dmcal: RX '1E39': Overflow\n" + tryHelp},
      {{"2E36", "145"}, "", 2, "", "dmcal: RX '2E36': Overflow\n" + tryHelp},  // at the code
      {{"--change", "145", "145", "145", "1E37"},
       "",
       2,
       "",
       "dmcal: new TX '1E37': Overflow\n" + tryHelp},
      {{"--decode", "01100000100100", "011100011100000"},
       "",
       2,
       "",
       "dmcal: RX pattern '01100000100100': not 15 binary digits\n" + tryHelp},
      {{"--decode", "011000001001000", "01110001110000x"},
       "",
       2,
       "",
       "dmcal: TX pattern '01110001110000x': not 15 binary digits\n" + tryHelp},
      {{"--decode", "-f", "bits", "1", "2"},
       "",
       2,
       "",
       "dmcal: --format=bits is for RX TX and --list\n" + tryHelp},
      {{"--list", "/nonexistent/list"},
       "",
       2,
       "",
       "dmcal: /nonexistent/list: No such file or directory\n"},
      {{"-f", "bits", "145.601", "145.6"},
       "",
       0,
       "011000010000100 011100011100000\n",
       "dmcal: RX '145.601': off the 5 kHz raster, rounded to 145.6 MHz\n"},
      {{"-f", "bits", "--", "-5", "400"},
       "",
       0,
       "000000000000000 111111111111111\n",
       "dmcal: RX '-5': outside 21.4 to 349.075 MHz: the pattern saturates to all 0 and the "
       "radio cannot be set there\n"
       "dmcal: TX '400': outside 0 to 327.675 MHz: the pattern saturates to all 1 and the radio "
       "cannot be set there\n"},
      // The highest codes the bits express are no warning.
      {{"-f", "bits", "349.075", "327.675"}, "", 0, "111111111111111 111111111111111\n", ""},
      {{"-f", "bits", "--list", "-"},
       "145 145.6\n145,6 145\n145\n\x1b[2J 145\n" + std::string(5000, '1') + "\n20 1\n146 146\n",
       1,
       "011000001001000 011100011100000\n000000000000000 000000001100100\n"
       "011000010101100 011100100001000\n",
       "dmcal: -:2: RX '145,6': not a number\n"
       "dmcal: -:3: expected RX TX [label]\n"
       "dmcal: -:4: RX '\\x1b[2J': not a number\n"
       "dmcal: -:5: line longer than 4096 bytes\n"
       "dmcal: -:6: RX '20': outside 21.4 to 349.075 MHz: the pattern saturates to all 0 and the "
       "radio cannot be set there\n"},
  };
  for (const RunCase& c : cases) expectRun(c);
}

// Output that cannot be written must not pass for success, whether it is a result, the help or the
// version.
TEST(Workbench, FailedOutputIsStatusOne) {
  for (const char* args : {"145 145.6", "--help", "--version"}) {
    SCOPED_TRACE(args);
    ProcessOptions options = dmcalWithInput("");
    // Splits the case at blanks into separate arguments; this would not do for an argument that
    // contains a blank.
    std::istringstream words(args);
    for (std::string word; words >> word;) options.argv.push_back(word);
    // Writes to /dev/full fail with ENOSPC. Short output usually sits in a buffer first, so the
    // error may appear only when that is flushed at the end.
    options.stdoutMode = StdoutMode::devFull;
    const ProcessResult run = runProcess(options);
    EXPECT_EQ(statusOf(run), 1);
    EXPECT_EQ(run.err, "dmcal: standard output: No space left on device\n");
  }
}

// Lines cross the reader's buffer everywhere, and a line far longer than the buffer is one bad
// line; everything after it is still done.
TEST(Workbench, LongListStreamsAcrossTheReadBuffer) {
  // The three kinds alternate: a label with CR LF, no label with LF, and an indented comment.
  // Their lengths differ, so the ends of the read buffer fall at varying places within a line.
  const std::string rows[] = {"145 145.6 home\r\n", "144.01 144.61\n", "  # comment\n"};
  // Runs parallel to rows, with an empty string for the comment; a new kind of row needs its entry
  // here and the 3 in the loop changed.
  const std::string bits[] = {"011000001001000 011100011100000\n",
                              "010111111100101 011100001111101\n", ""};
  std::string list, expected;
  for (int i = 0; i < 30000; ++i) {
    if (i == 12345) list += std::string(70000, '7') + "\n";
    list += rows[i % 3];
    expected += bits[i % 3];
  }
  const ProcessResult run = dmcal({"--list", "-", "-f", "bits"}, list);
  EXPECT_EQ(statusOf(run), 1);
  EXPECT_EQ(run.out, expected);
  // Exactly one message: the remainder of the long line must not be taken for further lines, and
  // the numbering goes on correctly after it.
  EXPECT_EQ(run.err, "dmcal: -:12346: line longer than 4096 bytes\n");
}

// A label is data in every format: escaped in the table and in CSV (a quoted field there), one
// string member in JSON with its control characters and stray bytes as \u00NN.
TEST(Workbench, LabelsCannotInjectFieldsMembersOrControlSequences) {
  // Holds what each format could trip over: a comma, quotes and a brace, an escape sequence ended
  // by BEL, the byte FF that is never valid in UTF-8, and C2 9B, the UTF-8 form of the control
  // character U+009B.
  const std::string label = "a,\"b\"}\x1b]0;x\x07\xff\xc2\x9b end";
  const std::string input = "145 145.6 " + label + "\n";
  const ProcessResult table = dmcal({"--list", "-"}, input);
  // In the raw string the backslashes are characters the program prints. The table leaves quotes
  // and commas alone and escapes control characters and stray bytes, U+009B as its two bytes.
  EXPECT_NE(table.out.find(R"(a,"b"}\x1b]0;x\x07\xff\xc2\x9b end)"), std::string::npos)
      << table.out;
  const ProcessResult csv = dmcal({"--list", "-", "-f", "csv"}, input);
  // The comma and quotes make this a quoted field with inner quotes doubled. The line end in the
  // pattern shows that the closing quote ends the record.
  EXPECT_NE(csv.out.find(R"(,"a,""b""}\x1b]0;x\x07\xff\xc2\x9b end")"
                         "\n"),
            std::string::npos)
      << csv.out;
  const ProcessResult json = dmcal({"--list", "-", "-f", "json"}, input);
  EXPECT_NE(json.out.find(R"("label":"a,\"b\"}\u001b]0;x\u0007\u00ff\u009b end")"),
            std::string::npos)
      << json.out;
  const auto parsed = JsonReader::parse(json.out);
  ASSERT_TRUE(parsed) << json.out;
  ASSERT_EQ(parsed->size(), 1u);
  // The eight members of kJson145 and the label; a label that broke out of its string would change
  // this count or fail to parse.
  EXPECT_EQ((*parsed)[0].size(), 9u);
  for (const ProcessResult* run : {&table, &csv, &json}) EXPECT_EQ(statusOf(*run), 0);
}

// ---- Agreement with the interactive run ----------------------------------------------------

// The fifteen RX and TX bits of a redirected interactive run's result screen.
std::pair<std::string, std::string> interactiveBits(const std::string& rx, const std::string& tx) {
  // A CR stands for the Enter key after each of the two answers.
  const ProcessResult run = runProcess(dmcalWithInput(rx + "\r" + tx + "\r"));
  // The same GB2312 bytes that begin the table's heading in a GB2312 locale; the line they stand
  // on comes directly before the row of bit 15.
  const std::string heading = "\xBD\xD3\xCA\xD5RX=";
  std::size_t at = run.out.find(heading);
  // Empty strings never equal fifteen bits, so the caller's comparisons report a screen without a
  // result.
  if (at == std::string::npos) return {};
  std::string rxBits, txBits;
  for (int bit = 15; bit >= 1; --bit) {
    // Moves to the start of the next screen line. Going from bit 15 down to 1 builds the strings
    // in the order of rx_bits and tx_bits.
    at = run.out.find("\r\n", at) + 2;
    // Columns counted from 0: in a row of kTable145 the RX digit is at 23 and the TX digit at 54.
    // A change to the table's layout has to be followed here.
    rxBits += run.out.at(at + 23);
    txBits += run.out.at(at + 54);
  }
  return {rxBits, txBits};
}

// A frequency in one of the spellings the input statement accepts.
std::string spelled(std::mt19937& random, double megahertz) {
  char text[64];
  // Four spellings have one chance in six each; the values 4 and 5 both reach the default, three
  // decimals.
  switch (random() % 6) {
    case 0:
      // Two decimals can drop a 5 kHz step. That does no harm, because the same text is given to
      // every form and only their results are compared.
      std::snprintf(text, sizeof text, "%.2f", megahertz);
      break;
    case 1:
      std::snprintf(text, sizeof text, "%.4fE0", megahertz);
      break;
    case 2:
      std::snprintf(text, sizeof text, "%.5E", megahertz);
      break;
    case 3:
      // Gives a D exponent and a type mark together, for example 145.605D0! for 145.605.
      std::snprintf(text, sizeof text, "%gD0!", megahertz);
      break;
    default:
      std::snprintf(text, sizeof text, "%.3f", megahertz);
      break;
  }
  return text;
}

// The pairs are checked in shards that ctest runs side by side: each pair costs three runs of the
// program, which a sanitizer build makes slow.
constexpr int kAgreementShards = 4;

// The parameter is the shard's number, which selects the pairs this instance checks.
class WorkbenchAgreement : public ::testing::TestWithParam<int> {};

TEST_P(WorkbenchAgreement, ListAndPairPatternsAgreeWithTheInteractiveRun) {
  // The fixed seed gives all shards the same list, so between them they cover it without gaps or
  // repeats.
  std::mt19937 random(14);
  // Goes past the codes 0 to 65535 at both ends, so saturated patterns are compared as well: TX
  // runs from -1.5 to 350 MHz and RX from 19.9 to 371.4 MHz.
  std::uniform_int_distribution<int> steps(-300, 70000);
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string list;
  for (int i = 0; i < 300; ++i) {
    // Now and then a frequency off the 5 kHz raster.
    const double offRx = random() % 8 == 0 ? 0.0013 : 0.0, offTx = random() % 8 == 0 ? 0.0021 : 0.0;
    pairs.emplace_back(spelled(random, 21.4 + steps(random) * 0.005 + offRx),
                       spelled(random, steps(random) * 0.005 + offTx));
    // The label is never empty. An empty last field would be lost when the row is split with
    // getline below, and the count of nine would fail.
    list += pairs.back().first + " " + pairs.back().second + " channel " + std::to_string(i) + "\n";
  }
  // One run serves the whole list. Frequencies off the raster or out of range only bring warnings,
  // so the status must still be 0.
  const ProcessResult listed = dmcal({"--list", "-", "-f", "csv"}, list);
  ASSERT_EQ(statusOf(listed), 0) << listed.err;
  std::istringstream rows(listed.out);
  std::string row;
  std::getline(rows, row);  // the header
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto& [rx, tx] = pairs[i];
    SCOPED_TRACE(rx + " " + tx);
    ASSERT_TRUE(std::getline(rows, row));
    // The row is read before this test, so rows and pairs stay in step even when the pair belongs
    // to another shard. With four shards each checks 75 of the 300 pairs.
    if (static_cast<int>(i % kAgreementShards) != GetParam()) continue;
    std::vector<std::string> fields;
    std::istringstream cells(row);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    ASSERT_EQ(fields.size(), 9u);
    const auto [rxBits, txBits] = interactiveBits(rx, tx);
    EXPECT_EQ(fields[4], rxBits);
    EXPECT_EQ(fields[5], txBits);
    // The pair form, the other way into the same arithmetic.
    EXPECT_EQ(dmcal({"-f", "bits", "--", rx, tx}).out, rxBits + " " + txBits + "\n");
    // Decoding the pattern gives back the channel: its code is one of the two it selects.
    const ProcessResult decoded = dmcal({"--decode", "-f", "json", rxBits, txBits});
    const auto channels = JsonReader::parse(decoded.out);
    ASSERT_TRUE(channels) << decoded.out;
    // A pattern stands for two neighbouring codes, the even one first.
    ASSERT_EQ(channels->size(), 2u);
    const long rxCode = std::stol(fields[2]), txCode = std::stol(fields[3]);
    // A code outside this range was saturated, and its pattern cannot give it back. The test also
    // keeps a negative remainder from being used as an index.
    if (rxCode >= 0 && rxCode <= 65535) {
      // The remainder is the lowest bit that the pattern lacks. Code 24721 has the pattern of
      // 24720, and 24721 % 2 = 1 picks the second channel, whose code must be 24721.
      EXPECT_EQ((*channels)[rxCode % 2]["rx_code"].number, rxCode);
    }
    if (txCode >= 0 && txCode <= 65535) {
      EXPECT_EQ((*channels)[txCode % 2]["tx_code"].number, txCode);
    }
    // Both channels must repeat the pattern they were decoded from, also when it is saturated.
    for (const auto& channel : channels->items) {
      EXPECT_EQ(channel["rx_bits"].text, rxBits);
      EXPECT_EQ(channel["tx_bits"].text, txBits);
    }
  }
}

// The end of Range is excluded, giving shards 0 to 3. They have to cover every remainder of the
// division by kAgreementShards, or some pairs would go unchecked.
INSTANTIATE_TEST_SUITE_P(Shards, WorkbenchAgreement, ::testing::Range(0, kAgreementShards));

}  // namespace
}  // namespace dmcal::test
