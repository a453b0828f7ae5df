// Whole runs on terminals from 1x1 to 300x300. The grid is the terminal's size, each side clamped
// to 255 (and at least two rows: the text window needs one above the function-key row); what the
// program shows follows the output rules for that W and H (fit, wrap, tab stops modulo W, the
// window of rows 1 to H-1 scrolling), worked out here from those rules alone; the terminal shows
// the grid's top left at every present and nothing is ever addressed outside the terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "grid_replay.h"
#include "pty_session.h"
#include "support/redirected_stream.h"
#include "support/scratch_directory.h"
#include "terminal_bytes.h"

namespace dmcal::test {
namespace {

namespace texts = stream_detail;

// The screen rules of the console output, on a W x H grid of bytes.
class ScreenModel {
 public:
  ScreenModel(int width, int height)
      : width_(width), height_(height), cells_(static_cast<std::size_t>(width * height), ' ') {}

  void clear() {
    std::fill(cells_.begin(), cells_.end(), ' ');
    row_ = column_ = 1;
  }
  void print(std::string_view item, bool endLine) {
    const int c0 = column_ - 1;
    if (static_cast<int>(item.size()) > width_ - c0 && c0 > 0) newLine();
    for (char c : item) put(c);
    if (endLine) newLine();
  }
  void number(std::string_view digits, bool endLine = false) {
    std::string item(1, ' ');
    item.append(digits).push_back(' ');
    print(item, endLine);
  }
  void tab(int n) {
    const int target = std::max(n - 1, 0) % width_;
    int c0 = column_ - 1;
    if (target < c0) {
      newLine();
      c0 = 0;
    }
    for (int i = c0; i < target; ++i) put(' ');
  }
  void put(char c) {
    if (column_ > width_) newLine();
    cells_[index(row_, column_)] = c;
    ++column_;
  }

  // The line editor never leaves the cursor beyond the last column: a line that opens at a
  // pending wrap starts with its blank in column 1 of the next row.
  void openLine() {
    if (column_ <= width_) return;
    newLine();
    cells_[index(row_, 1)] = ' ';
  }

  char at(int row, int column) const { return cells_[index(row, column)]; }
  int row() const { return row_; }
  int column() const { return column_; }

 private:
  void newLine() {
    column_ = 1;
    const int bottom = std::max(height_ - 1, 1);
    if (row_ < bottom) {
      ++row_;
      return;
    }
    // The window, rows 1 to H-1, scrolls; row H stays.
    std::copy(cells_.begin() + width_, cells_.begin() + index(bottom + 1, 1), cells_.begin());
    std::fill(cells_.begin() + index(bottom, 1), cells_.begin() + index(bottom + 1, 1), ' ');
  }
  std::ptrdiff_t index(int row, int column) const {
    return static_cast<std::ptrdiff_t>((row - 1) * width_ + (column - 1));
  }

  int width_, height_;
  int row_ = 1, column_ = 1;
  std::string cells_;
};

// Statements 1 to 12 and the "? " of statement 13.
void openingScreen(ScreenModel& s) {
  s.clear();
  for (int i = 0; i < 3; ++i) s.print("", true);
  s.print(texts::kBanner, true);
  s.print("", true);
  s.print(texts::kCredit, true);
  s.print("", true);
  s.tab(25);
  s.print("", false);
  s.print(texts::kTitle, true);
  s.print(texts::kLegend, true);
  s.print("", true);
  s.print(texts::kRxPrompt, true);
  s.put('?');
  s.put(' ');
  s.openLine();
}

// Statements 21 to 157 for RX 145 and TX 145.6.
void resultScreen(ScreenModel& s) {
  constexpr int kRxBits[] = {0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0};
  constexpr int kTxBits[] = {0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0};
  auto tab = [&](int n) {
    s.tab(n);
    s.print("", false);
  };
  s.clear();
  for (int i = 0; i < 3; ++i) s.print(" ", true);
  s.print(texts::kResultTitle, true);
  s.print("", true);
  tab(10);
  s.print(texts::kRxLabel, false);
  tab(18);
  s.number("145");
  s.print("MHz", false);
  tab(43);
  s.print(texts::kTxLabel, false);
  tab(50);
  s.number("145.6");
  s.print(" MHz", true);
  for (int bit = 15; bit >= 1; --bit) {
    const std::string b = std::to_string(bit);
    tab(15);
    s.number(b);
    tab(19);
    s.print("=", false);
    tab(23);
    s.number(std::to_string(kRxBits[15 - bit]));
    tab(47);
    s.number(b);
    tab(51);
    s.print("=", false);
    tab(54);
    s.number(std::to_string(kTxBits[15 - bit]), true);
  }
  s.print("", true);
  s.print("", true);
  s.print(texts::kFarewell, true);
}

std::string compareWithModel(const GridRecord& grid, const ScreenModel& model) {
  for (int row = 1; row <= grid.rows; ++row) {
    for (int column = 1; column <= grid.columns; ++column) {
      if (grid.byte(row, column) != static_cast<std::uint8_t>(model.at(row, column))) {
        return "row " + std::to_string(row) + ", column " + std::to_string(column) + "\n" +
               gridText(grid);
      }
    }
  }
  const int column = std::min(grid.cursorColumn, grid.columns);
  if (grid.cursorRow != model.row() || column != std::min(model.column(), grid.columns)) {
    return "cursor at " + std::to_string(grid.cursorRow) + "," + std::to_string(grid.cursorColumn) +
           ", not " + std::to_string(model.row()) + "," + std::to_string(model.column());
  }
  return {};
}

struct Size {
  int columns;
  int rows;
};

class TerminalSizes : public ::testing::TestWithParam<Size> {};

TEST_P(TerminalSizes, RunCompletesLaidOutForTheSizeAndDrawnInsideIt) {
  const Size size = GetParam();
  const int width = std::min(size.columns, 255);
  const int height = std::max(std::min(size.rows, 255), 2);
  const std::string grid = tempDir() + "dmcal_size_" + std::to_string(getpid()) + "_" +
                           std::to_string(size.columns) + "x" + std::to_string(size.rows);
  unlink(grid.c_str());
  PtyOptions options;
  options.path = DMCAL_BINARY;
  options.env = {{"LC_ALL", "C.UTF-8"}, {"DMCAL_DEBUG_GRID", grid}};
  options.rows = size.rows;
  options.columns = size.columns;
  PtySession run(options);
  std::string error;
  // The line editor waits for the first line once a present shows the cursor. A record still
  // being appended may be read torn here; only the dump read after the run must be whole.
  auto editorWaits = [&](const PtySession&) {
    std::string torn;
    const std::vector<GridRecord> records = readGridDump(grid, torn);
    return !records.empty() && records.back().cursorShape == 1;
  };
  ASSERT_TRUE(run.waitFor(editorWaits));
  run.send("145\r145.6\r");
  const auto status = run.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(0));
  EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));

  const std::vector<GridRecord> records = readGridDump(grid, error);
  ASSERT_EQ(error, "");
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records.front().columns, width);
  EXPECT_EQ(records.front().rows, height);
  ScreenModel model(width, height);
  openingScreen(model);
  const auto firstWait = std::find_if(records.begin(), records.end(),
                                      [](const GridRecord& r) { return r.cursorShape == 1; });
  ASSERT_NE(firstWait, records.end());
  EXPECT_EQ(compareWithModel(*firstWait, model), "") << "opening screen";
  resultScreen(model);
  EXPECT_EQ(compareWithModel(records.back(), model), "") << "result screen";

  EXPECT_EQ(replayAgainstGrids(run.rawLog(), records, size.rows, size.columns), "");
  EXPECT_EQ(checkTerminalBytes(run.rawLog(), size.rows, size.columns, true), "");
  EXPECT_EQ(compareWithGrid(run.screen(), records.back()), "");
  unlink(grid.c_str());
}

INSTANTIATE_TEST_SUITE_P(, TerminalSizes,
                         ::testing::Values(Size{1, 1}, Size{1, 80}, Size{80, 1}, Size{2, 2},
                                           Size{10, 5}, Size{17, 3}, Size{40, 25}, Size{80, 24},
                                           Size{80, 25}, Size{132, 50}, Size{255, 255},
                                           Size{256, 30}, Size{300, 300}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return std::to_string(info.param.columns) + "x" +
                                  std::to_string(info.param.rows);
                         });

}  // namespace
}  // namespace dmcal::test
