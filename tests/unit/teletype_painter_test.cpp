// The mirror of a terminal without cursor addressing, read back through libvterm: rows the
// cursor has left are lines, the open line follows every edit, and nothing but printable text,
// CR, LF and BS is sent.
#include "console/platform/screen/teletype_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "../e2e/emulated_screen.h"
#include "console/platform/screen/terminal_mirror.h"

namespace dmcal::test {
namespace {

using test::EmulatedScreen;

// Whatever else a terminal has, without cursor addressing it is drawn as a teletype.
TerminalDescription dumb() {
  TerminalDescription d = TerminalDescription::xtermCompatible();
  d.cursorAddress.clear();
  return d;
}

void writeText(ScreenGrid& grid, int row, int column, std::string_view text) {
  for (char c : text) grid.write(row, column++, static_cast<std::uint8_t>(c));
}

std::string rowText(const ScreenGrid& grid, int row, int columns) {
  std::string text;
  for (int c = 1; c <= columns; ++c) text.push_back(static_cast<char>(grid.at(row, c).byte));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The grid is rendered before an erase when the mirror asks for it, as the platform does. The
// emulated teletype is tall enough to keep the whole log of a test.
struct Fixture final : EraseWatcher {
  explicit Fixture(int logRows = 40) : screen(logRows, 20) { grid.watchErases(this); }
  void beforeErase(int top, int bottom) override {
    if (mirror.renderBeforeErase(grid, top, bottom)) render();
  }

  ScreenGrid grid{20, 6};
  TerminalMirror mirror{CellEncoder(charsetOfCodeset("UTF-8")), TerminalCodes(dumb())};
  EmulatedScreen screen;
  std::string render() {
    std::string out;
    mirror.render(grid, out);
    screen.feed(out);
    for (unsigned char c : out) {
      EXPECT_TRUE(c >= 0x20 || c == '\r' || c == '\n' || c == '\b') << "control " << int{c};
    }
    return out;
  }
};

TEST(TeletypePainter, FinishedRowsAreLinesAndTheOpenLineIsEditedInPlace) {
  Fixture f;
  writeText(f.grid, 1, 3, "RX?");
  writeText(f.grid, 3, 1, "? ");
  f.grid.cursorRow = 3;
  f.grid.cursorColumn = 3;
  EXPECT_EQ(f.render(), "  RX?\r\n\r\n? ");
  struct Step {
    std::string_view row;
    int cursor;
    std::string_view bytes;
  };
  const Step steps[] = {
      {"? 14", 5, "14"},         // typed on
      {"? 145", 6, "5"},         //
      {"? 14", 5, "\b \b"},      // the last character rubbed out
      {"? 124", 4, "\b24\b\b"},  // one put in before the 4, cursor after it
      {"? 124", 3, "\b"},        // cursor left
      {"? 124", 6, "124"},       // and to the end again, over the cells it shows
  };
  for (const Step& s : steps) {
    f.grid.blankRow(3);
    writeText(f.grid, 3, 1, s.row);
    f.grid.cursorColumn = s.cursor;
    EXPECT_EQ(f.render(), s.bytes) << s.row;
    EXPECT_EQ(f.screen.rowText(3), s.row);
    EXPECT_EQ(f.screen.cursorColumn(), s.cursor);
  }
  // Enter: the line is finished; the next row is the open line.
  f.grid.cursorRow = 4;
  f.grid.cursorColumn = 1;
  EXPECT_EQ(f.render(), "\r\n");
  // A clear and new text: printing goes on from the first row that changed (row 1, blank now)
  // on the empty open line.
  f.grid.clear();
  writeText(f.grid, 2, 1, "result");
  f.grid.cursorRow = 3;
  EXPECT_EQ(f.render(), "\r\nresult\r\n");
  EXPECT_EQ(f.screen.rowText(5), "result");
  EXPECT_EQ(f.screen.cursorRow(), 6);
}

// Whole lines typed and ended between two frames, then a clear (the result screen) or scrolls
// of the window: each row the cursor left is in the log once, in order, as it was left.
TEST(TeletypePainter, RowsAClearOrAScrollTakesAwayArePrintedFirst) {
  Fixture f;
  writeText(f.grid, 1, 1, "RX?");
  writeText(f.grid, 2, 1, "? ");
  f.grid.cursorRow = 2;
  f.grid.cursorColumn = 3;
  f.render();
  writeText(f.grid, 2, 3, "14x");
  f.grid.blankRow(2);  // the x rubbed out: the line written again
  writeText(f.grid, 2, 1, "? 145");
  writeText(f.grid, 3, 1, "TX?");
  writeText(f.grid, 4, 1, "? 145.6");
  f.grid.cursorRow = 5;
  f.grid.cursorColumn = 1;
  f.grid.clear();
  writeText(f.grid, 2, 1, "result");
  f.grid.cursorRow = 3;
  f.render();
  EXPECT_EQ(f.screen.nonBlankRows(),
            (std::vector<std::string>{"RX?", "? 145", "TX?", "? 145.6", "result"}));

  // Eight rows through a window of five, then a frame.
  for (int n = 1; n <= 8; ++n) {
    if (f.grid.cursorRow == f.grid.height() - 1) {
      f.grid.scrollUp(1, f.grid.height() - 1);
    } else {
      ++f.grid.cursorRow;
    }
    writeText(f.grid, f.grid.cursorRow, 1, "row " + std::to_string(n));
  }
  ++f.grid.cursorColumn;
  f.render();
  std::vector<std::string> expected{"RX?", "? 145", "TX?", "? 145.6", "result"};
  for (int n = 1; n <= 8; ++n) expected.push_back("row " + std::to_string(n));
  EXPECT_EQ(f.screen.nonBlankRows(), expected);
}

// Whether `part` stands in `whole` in order, other lines between.
bool inOrder(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  auto at = whole.begin();
  for (const std::string& line : part) {
    at = std::find(at, whole.end(), line);
    if (at == whole.end()) return false;
    ++at;
  }
  return true;
}

// Text written at the cursor, ends of line that scroll the window, edits of the open line,
// clears, with a frame after every step or only now and then: after each frame the terminal's
// cursor row shows the grid's and the cursor stands where the grid's does, and at the end every
// row the cursor left is in the log, in order, as it was left.
TEST(TeletypePainter, RandomRunsKeepTheOpenLineRight) {
  for (const bool everyStep : {true, false}) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (everyStep ? "" : ", frames now and then"));
      Fixture f(1000);
      ScreenGrid& g = f.grid;
      std::vector<std::string> left;
      std::mt19937 rng(seed);
      auto pick = [&rng](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(rng);
      };
      for (int step = 0; step < 200; ++step) {
        switch (pick(0, 6)) {
          case 0:
          case 1:
          case 2:
            if (g.cursorColumn <= g.width()) {
              writeText(g, g.cursorRow, g.cursorColumn, std::string(1, "ab  "[pick(0, 3)]));
              ++g.cursorColumn;
            }
            break;
          case 3:
            g.cursorColumn = pick(1, g.width());
            break;
          case 4:
            g.blankRow(g.cursorRow);
            g.cursorColumn = 1;
            break;
          case 5:
            if (!rowText(g, g.cursorRow, g.width()).empty()) {
              left.push_back(rowText(g, g.cursorRow, g.width()));
            }
            g.cursorColumn = 1;
            if (g.cursorRow == g.height() - 1) {
              g.scrollUp(1, g.height() - 1);
            } else {
              ++g.cursorRow;
            }
            break;
          case 6:
            if (pick(0, 9) == 0) {
              g.clear();
              g.cursorRow = g.cursorColumn = 1;
            }
            break;
        }
        if (!everyStep && pick(0, 3) != 0) continue;
        const std::string bytes = f.render();
        ASSERT_EQ(f.screen.rowText(f.screen.cursorRow()), rowText(g, g.cursorRow, g.width()))
            << "step " << step;
        ASSERT_EQ(f.screen.cursorColumn(), std::min(g.cursorColumn, g.width()))
            << "step " << step << " after [" << bytes << "] row ["
            << rowText(g, g.cursorRow, g.width()) << "]";
      }
      f.render();
      EXPECT_TRUE(inOrder(left, f.screen.nonBlankRows()));
    }
  }
}

}  // namespace
}  // namespace dmcal::test
