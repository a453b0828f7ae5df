// A list's sheet from the real program, read back with tools that are not ours: the PDF's pages
// on A4 and on letter, every label and frequency in its text, the cells of its first page; the
// one image of a list as PNG and SVG; labels drawn as text whatever they hold.
#include <gtest/gtest.h>

#include "board_image.h"
#include "picture_runs.h"
#include "support/scratch_directory.h"
#include "support/test_files.h"
#include "support/test_locales.h"

namespace dmcal::test {
namespace {

struct Channel {
  std::string rx, tx, label;
};

// A frequency in kHz as MHz, written as the program shows it ("144.05").
std::string mhz(int khz) {
  std::string text = std::to_string(khz / 1000) + "." + std::to_string(1000 + khz % 1000).substr(1);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text;
}

// `count` channels on the 5 kHz raster from 144 MHz, each with a label of its own.
std::vector<Channel> channels(int count) {
  std::vector<Channel> list;
  for (int i = 0; i < count; ++i) {
    const int khz = 144000 + 25 * i;
    list.push_back(
        {mhz(khz), mhz(khz + 1000), "ch" + std::to_string(i) + (i % 7 == 3 ? " 中继" : "")});
  }
  return list;
}

std::string listText(const std::vector<Channel>& list) {
  std::string text = "# the test's channels\n";
  for (const Channel& channel : list)
    text += channel.rx + " " + channel.tx + " " + channel.label + "\n";
  return text;
}

// The patterns of each channel as the bits form prints them: "RXBITS TXBITS".
std::vector<std::string> patternsOf(const std::string& list) {
  const ProcessResult bits = dmcal({"--list", "-", "-f", "bits"}, list);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bits.out.size(); at += 32) lines.push_back(bits.out.substr(at, 31));
  return lines;
}

// The rows `first` to `last` of a sheet drawn at `scale` pixels a point agree with the patterns.
void expectRows(const std::string& png, const picture::SheetGeometry& at, double scale,
                const std::vector<std::string>& patterns, long first, long last) {
  BoardImage image = BoardImage::fromPng(png);
  ASSERT_TRUE(image.valid()) << png;
  constexpr double kCells = picture::SheetGeometry::kCellScale;
  for (long row = first; row < last; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const std::string& bits = patterns[static_cast<std::size_t>(row)];
    EXPECT_EQ(image.states(sheetSide(at, row - first, 0), scale, kCells, false),
              diodeLetters(bits.substr(0, 15)));
    EXPECT_EQ(image.states(sheetSide(at, row - first, 1), scale, kCells, false),
              diodeLetters(bits.substr(16)));
  }
}

TEST(ListSheet, PdfPagesOnA4AndLetterWithEveryLabelAndFrequency) {
  if (const std::string why = missingTools({kPdfinfo, kPdftotext, kPdftoppm}); !why.empty())
    GTEST_SKIP() << why;
  ScratchDirectory folder;
  const std::vector<Channel> list = channels(100);
  const std::string text = listText(list);
  const std::vector<std::string> patterns = patternsOf(text);
  ASSERT_EQ(patterns.size(), 100U);
  // 25 channels a page on A4, 23 on letter.
  for (const auto& [paper, pages, size] : {std::tuple{"a4", 4, "595.276 x 841.89 pts (A4)"},
                                           {"letter", 5, "612 x 792 pts (letter)"}}) {
    SCOPED_TRACE(paper);
    const std::string pdf = folder.file(std::string(paper) + ".pdf");
    const ProcessResult result =
        dmcal({"--list", "-", "-f", "pdf", "--paper", paper, "-o", pdf}, text);
    EXPECT_EQ(statusOf(result), 0);
    EXPECT_EQ(result.err, "");
    const std::string info = run({kPdfinfo.path, pdf}).out;
    EXPECT_NE(info.find("Pages:           " + std::to_string(pages) + "\n"), std::string::npos)
        << info;
    EXPECT_NE(info.find("Page size:       " + std::string(size)), std::string::npos) << info;
    const std::string shown = run({kPdftotext.path, pdf, "-"}).out;
    for (const Channel& channel : list) {
      for (const std::string& field : {channel.label, channel.rx, channel.tx}) {
        EXPECT_NE(shown.find(field + "\n"), std::string::npos) << field;
      }
    }
    const std::string page = folder.file(std::string(paper) + "-1.png");
    ASSERT_TRUE(pdfPage(pdf, 1, 144, page));
    const auto at = picture::SheetGeometry::paper(*paper == 'a' ? workbench::Paper::a4
                                                                : workbench::Paper::letter);
    expectRows(page, at, 2, patterns, 0, at.rowsPerPage());
  }
}

TEST(ListSheet, OneImageOfEveryRowAsPngAndSvg) {
  ScratchDirectory folder;
  const std::string text = listText(channels(40)) + "145 oops bad line\n";
  const std::vector<std::string> patterns = patternsOf(listText(channels(40)));
  const auto at = picture::SheetGeometry::image(40);
  const std::string png = folder.file("list.png");
  // A bad line is reported and skipped, as in every format; the picture holds the good ones.
  const ProcessResult drawn = dmcal({"--list", "-", "-f", "png", "-o", png}, text);
  EXPECT_EQ(statusOf(drawn), 1);
  EXPECT_EQ(drawn.err, "dmcal: -:42: TX 'oops': not a number\n");
  expectRows(png, at, 96.0 / 72, patterns, 0, 40);
  // The SVG, read back by tools not ours where they are installed.
  if (const std::string why = missingTools({kXmllint, kRsvgConvert}); !why.empty())
    GTEST_SKIP() << why;
  const std::string svg = folder.file("list.svg"), rendered = folder.file("svg.png");
  writeFile(svg, dmcal({"--list", "-", "-f", "svg"}, listText(channels(40))).out);
  EXPECT_EQ(statusOf(run({kXmllint.path, "--noout", svg})), 0);
  ASSERT_EQ(statusOf(run({kRsvgConvert.path, "-d", "144", "-p", "144", svg, "-o", rendered})), 0);
  expectRows(rendered, at, 2, patterns, 0, 40);
}

// A label is text: markup, entities and control bytes are drawn as the text forms print them.
TEST(ListSheet, LabelsAreDrawnAsPlainText) {
  if (const std::string why = missingTools({kPdftotext}); !why.empty()) GTEST_SKIP() << why;
  ScratchDirectory folder;
  const std::string pdf = folder.file("labels.pdf");
  const std::string list =
      "145 145.6 <b>x</b>&amp;\n146 146.6 中文标签\n147 147.6 ελληνικά\n"
      "149 149.6 bell\x07 \xff\n";
  ASSERT_EQ(statusOf(dmcal({"--list", "-", "-f", "pdf", "-o", pdf}, list)), 0);
  const std::string shown = run({kPdftotext.path, pdf, "-"}).out;
  for (const char* label : {"<b>x</b>&amp;", "中文标签", "ελληνικά", "bell\\x07 \\xff"}) {
    EXPECT_NE(shown.find(label), std::string::npos) << label << " in " << shown;
  }
}

// In a GB18030 locale a list's labels are GB18030 bytes: drawn as the characters they are, and a
// byte that is no character there written out.
TEST(ListSheet, LabelsInTheLocalesCharacterSet) {
  if (const std::string why = missingTools({kPdftotext}); !why.empty()) GTEST_SKIP() << why;
  const std::string dir = chineseLocaleDir("GB18030");
  if (dir.empty()) GTEST_SKIP() << "localedef cannot make a GB18030 locale here" << kLocalesPackage;
  ScratchDirectory folder;
  const std::string pdf = folder.file("gb.pdf");
  // LOCPATH makes glibc keep 40 bytes that a leak checker would report; they are not ours.
  const std::string suppressions = std::string(DMCAL_TEST_DATA) + "/lsan_locale.supp";
  const ProcessResult result = run({DMCAL_BINARY, "--list", "-", "-f", "pdf", "-o", pdf},
                                   "145 145.6 \xD6\xD0\xCE\xC4 relay\n146 146.6 bad \xFF end\n",
                                   {{"LOCPATH", dir},
                                    {"LC_ALL", "zh_CN.GB18030"},
                                    {"LSAN_OPTIONS", "suppressions=" + suppressions}});
  EXPECT_EQ(statusOf(result), 0) << result.err;
  const std::string shown = run({kPdftotext.path, pdf, "-"}).out;
  for (const char* label : {"中文 relay", "bad \\xff end"}) {
    EXPECT_NE(shown.find(label), std::string::npos) << label << " in " << shown;
  }
}

// A CHIRP file's channel that does not transmit (Duplex off) has no TX cells to fit: it once
// showed the fifteen diodes of TX 0 MHz.
TEST(ListSheet, AChirpChannelThatDoesNotTransmitHasNoTxCells) {
  ScratchDirectory folder;
  const std::string png = folder.file("chirp.png");
  const std::string list =
      "Location,Name,Frequency,Duplex,Offset\n1,Rptr,146.94,-,0.6\n2,NOAA,162.55,off,0\n";
  ASSERT_EQ(statusOf(dmcal({"--list", "-", "-f", "png", "-o", png}, list)), 0);
  const std::vector<std::string> patterns = patternsOf("146.94 146.34\n162.55 0\n");
  const auto at = picture::SheetGeometry::image(2);
  BoardImage image = BoardImage::fromPng(png);
  ASSERT_TRUE(image.valid());
  constexpr double kCells = picture::SheetGeometry::kCellScale, kScale = 96.0 / 72;
  EXPECT_EQ(image.states(sheetSide(at, 0, 1), kScale, kCells, false),
            diodeLetters(patterns[0].substr(16)));
  EXPECT_EQ(image.states(sheetSide(at, 1, 0), kScale, kCells, false),
            diodeLetters(patterns[1].substr(0, 15)));
  EXPECT_EQ(image.states(sheetSide(at, 1, 1), kScale, kCells, false), std::string(15, 'o'));
}

// An image is drawn whole in memory, up to 32 million pixels: a list that needs more is refused
// (and no file is left), while a PDF takes any number.
TEST(ListSheet, AListTooLongForOneImageIsRefused) {
  ScratchDirectory folder;
  const long rows = picture::SheetGeometry::imageRows(300 / 72.0);
  const std::string text = listText(channels(static_cast<int>(rows) + 1));
  const std::string png = folder.file("huge.png"), pdf = folder.file("huge.pdf");
  const ProcessResult result = dmcal({"--list", "-", "-f", "png", "--dpi", "300", "-o", png}, text);
  EXPECT_EQ(statusOf(result), 1);
  EXPECT_EQ(result.err, "dmcal: cannot draw the picture: a list's PNG holds at most " +
                            std::to_string(rows) +
                            " channels at this size; -f pdf takes any number\n");
  EXPECT_EQ(readFile(png), "");
  EXPECT_EQ(statusOf(dmcal({"--list", "-", "-f", "pdf", "-o", pdf}, text)), 0);
}

}  // namespace
}  // namespace dmcal::test
