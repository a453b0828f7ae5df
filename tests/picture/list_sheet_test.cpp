// A list's sheet from the real program, read back with tools that are not ours: the PDF's pages
// on A4 and on letter, every label and frequency in its text, the cells of its first page; the
// one image of a list as PNG and SVG; labels drawn as text whatever they hold.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>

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

// Each position of a row is a cell of its own: a line at both its edges, its marks clear of
// them (read at 2 pixels a point or more, where a half-point line takes a pixel).
void expectOwnCells(BoardImage& image, const picture::SheetGeometry& at, double scale, long row) {
  constexpr double kCell = picture::SheetGeometry::kSheetCell;
  const auto darkest = [&image, scale](double x, double y) {
    int grey = 255;
    for (double dx : {-0.5, 0.0, 0.5})
      grey = std::min(grey, image.grey({x + dx / scale, y}, scale));
    return grey;
  };
  for (int side = 0; side < 2; ++side) {
    std::string cells;
    for (int bit = 15; bit >= 1; --bit) {
      const double left = at.cellLeft(bit), y = at.cellCentre(row, side, bit).y;
      const bool edges = darkest(left, y) < 235 && darkest(left + kCell, y) < 235;
      const bool clear =
          image.grey({left + 1, y}, scale) > 230 && image.grey({left + kCell - 1, y}, scale) > 230;
      cells += edges && clear ? '|' : '?';
    }
    EXPECT_EQ(cells, std::string(15, '|')) << (side == 0 ? "RX" : "TX");
  }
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
    if (scale >= 2) expectOwnCells(image, at, scale, row - first);
  }
}

// Some ink in the box of each bit number above `row`, the first of its page's worth.
void expectBitNumbers(const std::string& png, const picture::SheetGeometry& at, double scale,
                      long row) {
  BoardImage image = BoardImage::fromPng(png);
  std::string numbers;
  for (int bit = 15; bit >= 1; --bit) {
    int darkest = 255;
    for (double y = at.headsTop(row); y < at.headsTop(row) + 8; y += 0.5 / scale) {
      for (double x = at.cellLeft(bit) + 5; x < at.cellLeft(bit) + 15; x += 0.5 / scale) {
        darkest = std::min(darkest, image.grey({x, y}, scale));
      }
    }
    numbers += darkest < 128 ? 'n' : '?';
  }
  EXPECT_EQ(numbers, std::string(15, 'n')) << "above row " << row;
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

// The column heads stand again every 25 rows, a page's worth, so that a position is found by its
// number far down a long image.
TEST(ListSheet, OneImageOfEveryRowAsPngAndSvg) {
  ScratchDirectory folder;
  const std::string text = listText(channels(40)) + "145 oops bad line\n";
  const std::vector<std::string> patterns = patternsOf(listText(channels(40)));
  const auto at = picture::SheetGeometry::image(40);
  const std::string png = folder.file("list.png");
  // A bad line is reported and skipped, as in every format; the picture holds the good ones.
  const ProcessResult drawn = dmcal({"--list", "-", "-f", "png", "--dpi", "144", "-o", png}, text);
  EXPECT_EQ(statusOf(drawn), 1);
  EXPECT_EQ(drawn.err, "dmcal: -:42: TX 'oops': not a number\n");
  expectRows(png, at, 2, patterns, 0, 40);
  expectBitNumbers(png, at, 2, 25);
  // The SVG, read back by tools not ours where they are installed.
  if (const std::string why = missingTools({kXmllint, kRsvgConvert}); !why.empty())
    GTEST_SKIP() << why;
  const std::string svg = folder.file("list.svg"), rendered = folder.file("svg.png");
  writeFile(svg, dmcal({"--list", "-", "-f", "svg"}, listText(channels(40))).out);
  EXPECT_EQ(statusOf(run({kXmllint.path, "--noout", svg})), 0);
  ASSERT_EQ(statusOf(run({kRsvgConvert.path, "-d", "144", "-p", "144", svg, "-o", rendered})), 0);
  expectRows(rendered, at, 2, patterns, 0, 40);
  EXPECT_EQ(at.rowsPerBand(), 25);
  for (long row : {0, 25}) expectBitNumbers(rendered, at, 2, row);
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
// (and no file is left), while a PDF takes any number; the most it holds is drawn.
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
  const std::string most = listText(channels(static_cast<int>(rows)));
  EXPECT_EQ(statusOf(dmcal({"--list", "-", "-f", "png", "--dpi", "300", "-o", png}, most)), 0);
  BoardImage image = BoardImage::fromPng(png);
  EXPECT_LE(static_cast<double>(image.width()) * image.height(), 1 << 25);
}

// The first word `text` of a PDF, in the order it is drawn.
const PdfWord& wordNamed(const std::vector<PdfWord>& words, const std::string& text) {
  static const PdfWord kNone{-100, -100, -100, ""};
  const auto found = std::find_if(words.begin(), words.end(),
                                  [&text](const PdfWord& each) { return each.text == text; });
  return found == words.end() ? kNone : *found;
}

// The words of the PDF's line at `top`, left to right.
std::vector<PdfWord> lineAt(const std::vector<PdfWord>& words, double top) {
  std::vector<PdfWord> line;
  for (const PdfWord& each : words) {
    if (std::abs(each.top - top) < 1) line.push_back(each);
  }
  std::sort(line.begin(), line.end(),
            [](const PdfWord& a, const PdfWord& b) { return a.left < b.left; });
  return line;
}

// The words of the PDF's line that holds `word`.
std::vector<PdfWord> lineOf(const std::vector<PdfWord>& words, const std::string& word) {
  return lineAt(words, wordNamed(words, word).top);
}

std::string textOf(const std::vector<PdfWord>& line, double from, double to) {
  std::string text;
  for (const PdfWord& word : line) {
    if (word.left >= from && word.right <= to) text += (text.empty() ? "" : " ") + word.text;
  }
  return text;
}

// A CHIRP file's Location stands in a column of its own before the Name, on the sheet as in the
// text forms; the legend says what the warning sign marks, Duplex off among it.
TEST(ListSheet, AChirpFilesLocationsStandBesideTheirNames) {
  if (const std::string why = missingTools({kPdftotext}); !why.empty()) GTEST_SKIP() << why;
  ScratchDirectory folder;
  const std::string pdf = folder.file("chirp.pdf");
  const std::string list =
      "Location,Name,Frequency,Duplex,Offset\n7,Rptr North,146.94,-,0.6\n"
      "1234,NOAA,162.55,off,0\n";
  ASSERT_EQ(statusOf(dmcal({"--list", "-", "-f", "pdf", "-o", pdf}, list)), 0);
  const std::vector<PdfWord> words = pdfWords(pdf);
  const double location = wordNamed(words, "loc").left, label = wordNamed(words, "label").left;
  EXPECT_LT(location, label);
  for (const auto& [loc, name, tx] :
       {std::tuple{"7", "Rptr North", "146.34"}, {"1234", "NOAA", "off"}}) {
    const std::vector<PdfWord> line = lineOf(words, name == std::string("NOAA") ? "NOAA" : "Rptr");
    EXPECT_EQ(textOf(line, location - 1, label - 1), loc);
    EXPECT_EQ(textOf(line, label - 1, 149), name);
    EXPECT_EQ(textOf(line, 195, 250), tx);
  }
  const std::string shown = run({kPdftotext.path, pdf, "-"}).out;
  EXPECT_NE(shown.find("warned: off the 5 kHz raster, beyond the 15 bits, or Duplex off"),
            std::string::npos)
      << shown;
}

// A right-to-left label starts at its column's left as any other, and keeps clear of the RX
// column; a direction override in a label (U+202E) turns its own text only, not the numbers
// after it. Without an isolate each ran into the next column.
TEST(ListSheet, EachLabelKeepsItsDirectionToItself) {
  if (const std::string why = missingTools({kPdftotext}); !why.empty()) GTEST_SKIP() << why;
  ScratchDirectory folder;
  const std::string pdf = folder.file("bidi.pdf");
  const std::string list =
      "145.5 146.1 \u0642\u0646\u0627\u0629 2\n"
      "145.5 146.1 ab\u202Ecd\n"
      "145.5 146.1 x\u2069\u202E\u2069y\n"
      "145.5 146.1 plain\n";
  ASSERT_EQ(statusOf(dmcal({"--list", "-", "-f", "pdf", "-o", pdf}, list)), 0);
  const std::vector<PdfWord> words = pdfWords(pdf);
  const double labelLeft = wordNamed(words, "label").left;
  const double rxLeft = wordNamed(words, "RX").left;
  std::vector<double> rows;
  for (const PdfWord& word : words) {
    if (word.text == "145.5") rows.push_back(word.top);
  }
  ASSERT_EQ(rows.size(), 4U);
  for (double top : rows) {
    SCOPED_TRACE(top);
    const std::vector<PdfWord> line = lineAt(words, top);
    ASSERT_GE(line.size(), 3U);
    EXPECT_NEAR(line.front().left, labelLeft, 1);         // the label begins at its column's left
    EXPECT_LT(line[line.size() - 3].right, rxLeft - 20);  // and ends well before RX
    EXPECT_EQ(line[line.size() - 2].text, "145.5");
    EXPECT_NEAR(line[line.size() - 2].left, rxLeft, 1);
    EXPECT_EQ(line.back().text, "146.1");
  }
}

// A long path loses its middle, not its end: the file's name stays in the title.
TEST(ListSheet, ALongTitleIsCutInTheMiddle) {
  if (const std::string why = missingTools({kPdftotext}); !why.empty()) GTEST_SKIP() << why;
  ScratchDirectory folder;
  std::string path = folder.file("");
  for (int i = 0; i < 4; ++i) {
    path += "a-folder-of-the-station-log-with-a-long-name-" + std::to_string(i) + "/";
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
  }
  const std::string list = path + "repeaters-2027.txt", pdf = folder.file("title.pdf");
  writeFile(list, "145 145.6 home\n");
  ASSERT_EQ(statusOf(dmcal({"--list", list, "-f", "pdf", "-o", pdf})), 0);
  // The ellipsis keeps the text it stands for, as a viewer copies it: what it drew is told by
  // where the words stand. The file's name is drawn whole, in glyphs as wide as its letters, and
  // within the page.
  const std::vector<PdfWord> title = lineOf(pdfWords(pdf), "Diode");
  ASSERT_FALSE(title.empty());
  const PdfWord& last = title.back();
  EXPECT_TRUE(last.text.ends_with("/repeaters-2027.txt")) << last.text;
  EXPECT_GT(last.right - last.left, 4.0 * static_cast<double>(last.text.size())) << last.text;
  EXPECT_LE(last.right, picture::SheetGeometry::paper(workbench::Paper::a4).width() - 29);
}

// The most rows an image holds at each resolution, as README and the manual give them.
TEST(ListSheet, TheRowsAnImageHolds) {
  EXPECT_EQ(picture::SheetGeometry::imageRows(96 / 72.0), 850);
  EXPECT_EQ(picture::SheetGeometry::imageRows(300 / 72.0), 108);
}

}  // namespace
}  // namespace dmcal::test
