// A change list's plan sheet from the real program, read back with tools that are not ours: a
// block a radio with its label, both sides' old and new frequencies and counts, and each
// position's work in the four states of the single board, on pages and on one image.
#include <gtest/gtest.h>

#include <sstream>

#include "board_image.h"
#include "picture_runs.h"
#include "support/scratch_directory.h"

namespace dmcal::test {
namespace {

// `count` radios moved 25 kHz a step, each named.
std::string planText(int count) {
  std::string text = "# the shelf\n";
  for (int i = 0; i < count; ++i) {
    const double rx = 144 + 0.025 * i, tx = rx + 0.6;
    std::ostringstream line;
    line << rx << ' ' << tx << ' ' << rx + 1.5 + 0.005 * i << ' ' << tx - 0.4 << " radio " << i
         << '\n';
    text += line.str();
  }
  return text;
}

struct Work {
  std::string rx, tx;  // the letters BoardImage::states reads
};

// Each radio's work as the CSV form gives it (a row per side).
std::vector<Work> workOf(const std::string& plan) {
  const ProcessResult csv = dmcal({"--change", "--list", "-", "-f", "csv", "--no-header"}, plan);
  std::vector<Work> work;
  std::istringstream lines(csv.out);
  std::string line[2];
  while (std::getline(lines, line[0]) && std::getline(lines, line[1])) {
    std::string letters[2];
    for (int side = 0; side < 2; ++side) {
      std::vector<std::string> fields;
      std::istringstream row(line[side]);
      for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
      letters[side] = changeLetters(fields.at(5), fields.at(6));
    }
    work.push_back({letters[0], letters[1]});
  }
  return work;
}

void expectBlocks(const std::string& png, const picture::SheetGeometry& at, double scale,
                  const std::vector<Work>& work, long first, long last) {
  BoardImage image = BoardImage::fromPng(png);
  ASSERT_TRUE(image.valid()) << png;
  constexpr double kCells = picture::SheetGeometry::kCellScale;
  for (long row = first; row < last; ++row) {
    SCOPED_TRACE("radio " + std::to_string(row));
    const Work& radio = work[static_cast<std::size_t>(row)];
    EXPECT_EQ(image.states(sheetSide(at, row - first, 0), scale, kCells), radio.rx);
    EXPECT_EQ(image.states(sheetSide(at, row - first, 1), scale, kCells), radio.tx);
  }
}

TEST(PlanSheet, APdfOfRadiosWithTheirWorkInGrey) {
  if (const std::string why = missingTools({kPdfinfo, kPdftotext, kPdftoppm}); !why.empty())
    GTEST_SKIP() << why;
  ScratchDirectory folder;
  const std::string plan = planText(25);
  const std::vector<Work> work = workOf(plan);
  ASSERT_EQ(work.size(), 25U);
  const std::string pdf = folder.file("plan.pdf"), page = folder.file("plan-1.png");
  const ProcessResult result = dmcal({"--change", "--list", "-", "-f", "pdf", "-o", pdf}, plan);
  EXPECT_EQ(statusOf(result), 0) << result.err;
  const auto at = picture::SheetGeometry::paper(workbench::Paper::a4, picture::SheetKind::plan);
  EXPECT_EQ(at.rowsPerPage(), 11);
  const std::string info = run({kPdfinfo.path, pdf}).out;
  EXPECT_NE(info.find("Pages:           3\n"), std::string::npos) << info;
  ASSERT_TRUE(pdfPage(pdf, 1, 144, page, true));
  expectBlocks(page, at, 2, work, 0, 11);
  const std::string shown = run({kPdftotext.path, pdf, "-"}).out;
  for (const char* text :
       {"Work on the radios in standard input", "radio 0\n", "RX 144 \u2192 145.5 MHz",
        "TX 144.6 \u2192 144.2 MHz", "fit 2, remove 1, keep 12", "remove the diode", "page 3"}) {
    EXPECT_NE(shown.find(text), std::string::npos) << text << " in " << shown;
  }
}

// One image of every radio, the bit numbers repeated a page's radios apart; a bad line is
// reported and skipped, as in the text forms.
TEST(PlanSheet, OneImageOfEveryRadio) {
  ScratchDirectory folder;
  const std::string plan = planText(14);
  const std::vector<Work> work = workOf(plan);
  const std::string png = folder.file("plan.png");
  const ProcessResult result = dmcal(
      {"--change", "--list", "-", "-f", "png", "--dpi", "144", "-o", png}, plan + "145 x 1 2\n");
  EXPECT_EQ(statusOf(result), 1);
  EXPECT_EQ(result.err, "dmcal: -:16: old TX 'x': not a number\n");
  const auto at = picture::SheetGeometry::image(14, picture::SheetKind::plan);
  expectBlocks(png, at, 2, work, 0, 14);
}

}  // namespace
}  // namespace dmcal::test
