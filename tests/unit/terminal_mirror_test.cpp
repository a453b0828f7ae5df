#include "console/platform/screen/terminal_mirror.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <random>

#include "../e2e/emulated_screen.h"

namespace dmcal::test {
namespace {

using test::EmulatedScreen;

// The test's own view of a GB2312 pair: straight from iconv, empty when it has none.
std::string gbToUtf8(std::uint8_t lead, std::uint8_t trail) {
  iconv_t cd = iconv_open("UTF-8", "GB2312");
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  char out[8];
  char* inp = in;
  char* outp = out;
  std::size_t inLeft = 2, outLeft = sizeof out;
  const bool ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  return ok ? std::string(out, static_cast<std::size_t>(outp - out)) : std::string();
}

std::string singleGlyph(std::uint8_t b) {
  if (b >= 0x20 && b < 0x7F) return std::string(1, static_cast<char>(b));
  if (b == 0x00) return " ";
  if (b == 0x01) return "\u263A";
  if (b == 0x07) return "\u2022";
  if (b == 0x1B) return "\u2190";
  if (b == 0x7F) return "\u2302";
  if (b >= 0x80) return "\uFFFD";
  ADD_FAILURE() << "no glyph known to the test for " << int{b};
  return "";
}

bool lead(std::uint8_t b) {
  return b >= 0xA1 && b <= 0xF7;
}
bool trail(std::uint8_t b) {
  return b >= 0xA1 && b <= 0xFE;
}

// Colour indices libvterm reports for a PC attribute's foreground and background.
void expectColours(const EmulatedScreen::CellText& cell, std::uint8_t attr,
                   const std::string& where) {
  static constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  if (attr == kNormalAttr) {
    EXPECT_TRUE(cell.defaultColours) << where;
    return;
  }
  EXPECT_EQ(cell.foreground, kTerminalColour[attr & 7]) << where;
  EXPECT_EQ(cell.background, kTerminalColour[(attr >> 4) & 7]) << where;
}

// The emulated terminal shows the grid's visible part exactly, and the cursor as the grid asks.
// What a terminal can show of the cursor: whether it is hidden, and its shape.
struct CursorAbilities {
  bool hides = true;
  bool shapes = true;
  static CursorAbilities of(const TerminalDescription& d) {
    return {!d.cursorInvisible.empty(), !d.setCursorStyle.empty()};
  }
};

void expectShows(const EmulatedScreen& screen, const ScreenGrid& grid,
                 CursorAbilities cursor = {}) {
  const int rows = std::min(screen.rows(), grid.height());
  const int columns = std::min(screen.columns(), grid.width());
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      const std::string where = "row " + std::to_string(r) + " column " + std::to_string(c);
      const Cell cell = grid.at(r, c);
      const EmulatedScreen::CellText shown = screen.cell(r, c);
      if (cell.pairStart && lead(cell.byte) && c < columns && trail(grid.at(r, c + 1).byte)) {
        const std::string glyph = gbToUtf8(cell.byte, grid.at(r, c + 1).byte);
        if (!glyph.empty()) {
          ASSERT_EQ(shown.chars, glyph) << where;
          expectColours(shown, cell.attr, where);
          const EmulatedScreen::CellText right = screen.cell(r, c + 1);
          if (shown.width == 2) {
            EXPECT_EQ(right.width, 0) << where;
          } else {
            EXPECT_EQ(right.chars, " ") << where;  // a narrow character padded with a blank
          }
          ++c;
          continue;
        }
        ASSERT_EQ(shown.chars, "\uFFFD") << where;
        ASSERT_EQ(screen.cell(r, c + 1).chars, "\uFFFD") << where;
        ++c;
        continue;
      }
      ASSERT_EQ(shown.chars, singleGlyph(cell.byte)) << where;
      ASSERT_EQ(shown.width, 1) << where;
      expectColours(shown, cell.attr, where);
    }
  }
  // Nothing beyond the grid: a terminal larger than the grid keeps blanks there.
  for (int r = 1; r <= screen.rows(); ++r) {
    for (int c = 1; c <= screen.columns(); ++c) {
      if (r <= rows && c <= columns) continue;
      ASSERT_EQ(screen.cell(r, c).chars, " ") << "outside, row " << r << " column " << c;
    }
  }
  if (grid.cursorShape == CursorShape::hidden) {
    if (cursor.hides) {
      EXPECT_FALSE(screen.cursorVisible());
    }
    return;
  }
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_EQ(screen.cursorRow(), std::clamp(grid.cursorRow, 1, rows));
  EXPECT_EQ(screen.cursorColumn(), std::clamp(grid.cursorColumn, 1, columns));
  if (!cursor.shapes) return;
  if (grid.cursorShape == CursorShape::underline) {
    EXPECT_EQ(screen.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  } else {
    EXPECT_EQ(screen.cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
  }
}

// Control bytes the mirror may send: ESC to start its sequences, CR and LF to move, and those
// of the terminal's own capabilities (BS, pad bytes). Nothing else, and no C1 control in UTF-8
// form.
void expectOnlyOwnControls(const std::string& bytes, std::string_view capabilityControls = "") {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b < 0x20) {
      ASSERT_TRUE(b == 0x1B || b == 0x0D || b == 0x0A ||
                  capabilityControls.find(static_cast<char>(b)) != std::string_view::npos)
          << "control " << int{b} << " at " << i;
    }
    ASSERT_NE(b, 0x7F) << "at " << i;
    if (b == 0xC2 && i + 1 < bytes.size()) {
      ASSERT_GE(static_cast<std::uint8_t>(bytes[i + 1]), 0xA0) << "C1 at " << i;
    }
  }
}

void writeText(ScreenGrid& grid, int row, int column, std::string_view bytes,
               std::uint8_t attr = kNormalAttr) {
  for (char ch : bytes) {
    if (column > grid.width()) break;
    grid.write(row, column++, static_cast<std::uint8_t>(ch), attr);
  }
}

struct Fixture {
  ScreenGrid grid;
  TerminalMirror mirror;
  EmulatedScreen screen;
  std::string sent;

  Fixture(int width, int height, int terminalColumns, int terminalRows,
          TerminalDescription description = TerminalDescription::xtermCompatible())
      : grid(width, height),
        mirror(CellEncoder(charsetOfCodeset("UTF-8")), TerminalCodes(std::move(description))),
        screen(terminalRows, terminalColumns) {
    mirror.setVisibleSize(terminalRows, terminalColumns);
  }
  std::string render() {
    std::string out;
    mirror.render(grid, out);
    screen.feed(out);
    sent += out;
    return out;
  }
};

// Random edits of the kinds the console makes (text, pairs, lone halves, glyph bytes, scrolls of
// the window, clears, the cursor), each frame checked against the emulated terminal.
void runRandomFrames(
    int width, int height, int terminalColumns, int terminalRows, unsigned seed,
    const TerminalDescription& description = TerminalDescription::xtermCompatible(),
    std::string_view capabilityControls = "") {
  SCOPED_TRACE("seed " + std::to_string(seed) + ", grid " + std::to_string(width) + "x" +
               std::to_string(height) + ", terminal " + std::to_string(terminalColumns) + "x" +
               std::to_string(terminalRows));
  Fixture f(width, height, terminalColumns, terminalRows, description);
  std::mt19937 rng(seed);
  auto pick = [&rng](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
  };
  static constexpr std::uint8_t kBytes[] = {'a',  'Z',  '7',  ' ',  0x00, 0x01, 0x07,
                                            0x1B, 0x7F, 0x80, 0xFF, 0xD6, 0xDD, 0xB0,
                                            0xCB, 0xA1, 0xA4, 0xA2, 0xA6, 0xC1};
  static constexpr std::string_view kPairs[] = {"\xD6\xDD", "\xB0\xCB", "\xD6\xD8", "\xA1\xA4",
                                                "\xA6\xC1", "\xA2\xA1", "\xA3\xBA"};
  static constexpr std::uint8_t kAttrs[] = {kNormalAttr, kNormalAttr, kNormalAttr, 0x1E, 0x70};
  static constexpr CursorShape kShapes[] = {CursorShape::hidden, CursorShape::underline,
                                            CursorShape::block, CursorShape::terminalDefault};
  for (int frame = 0; frame < 150; ++frame) {
    for (int edits = pick(1, 4); edits > 0; --edits) {
      const int row = pick(1, height);
      const int column = pick(1, width);
      const std::uint8_t attr = kAttrs[pick(0, 4)];
      switch (pick(0, 9)) {
        case 0:
        case 1:
        case 2: {
          std::string text;
          for (int n = pick(1, 6); n > 0; --n)
            text.push_back(static_cast<char>(kBytes[pick(0, 19)]));
          writeText(f.grid, row, column, text, attr);
          break;
        }
        case 3:
        case 4:
          writeText(f.grid, row, column, kPairs[pick(0, 6)], attr);
          break;
        case 5:
          for (int n = pick(1, 3); n > 0; --n) f.grid.scrollUp(1, height - 1);
          break;
        case 6:
          f.grid.scrollUp(pick(1, height / 2), pick(height / 2 + 1, height));
          break;
        case 7:
          f.grid.blankRow(row);
          break;
        case 8:
          if (pick(0, 5) == 0) f.grid.clear();
          break;
        case 9:
          f.grid.cursorRow = row;
          f.grid.cursorColumn = column;
          f.grid.cursorShape = kShapes[pick(0, 3)];
          break;
      }
    }
    f.render();
    SCOPED_TRACE("frame " + std::to_string(frame));
    expectShows(f.screen, f.grid, CursorAbilities::of(description));
    if (testing::Test::HasFatalFailure()) return;
  }
  expectOnlyOwnControls(f.sent, capabilityControls);
}

TEST(TerminalMirror, RandomFramesMatchTheGrid) {
  for (unsigned seed = 1; seed <= 12; ++seed) runRandomFrames(20, 8, 20, 8, seed);
  for (unsigned seed = 1; seed <= 4; ++seed) runRandomFrames(80, 25, 80, 25, seed);
}

// vt100's capabilities, with its padding: no column address, no cursor shapes, no hiding, BS
// for one column left (its colours are left in: the random frames use some).
TerminalDescription vt100Like() {
  TerminalDescription d;
  d.cursorAddress = "\x1b[%i%p1%d;%p2%dH$<5>";
  d.cursorHome = "\x1b[H";
  d.up = "\x1b[%p1%dA";
  d.down = "\x1b[%p1%dB";
  d.right = "\x1b[%p1%dC";
  d.left = "\x1b[%p1%dD";
  d.upOne = "\x1b[A$<2>";
  d.downOne = "\n";
  d.rightOne = "\x1b[C$<2>";
  d.leftOne = "\b";
  d.carriageReturn = "\r";
  d.scrollForward = "\n";
  d.scrollRegion = "\x1b[%i%p1%d;%p2%dr";
  d.clearScreen = "\x1b[H\x1b[J$<50>";
  d.clearToEndOfLine = "\x1b[K$<3>";
  d.attributesOff = "\x1b[m\x0f$<2>";
  d.bold = "\x1b[1m$<2>";
  d.blink = "\x1b[5m$<2>";
  d.foreground = "\x1b[3%p1%dm";
  d.background = "\x1b[4%p1%dm";
  d.padding = {{"$<5>", std::string(3, '\0')},
               {"$<2>", std::string(1, '\0')},
               {"$<50>", std::string(20, '\0')},
               {"$<3>", std::string(2, '\0')}};
  return d;
}

// Only cursor addressing, CR and colours: every other move, every erase and every scroll is
// drawn another way.
TerminalDescription addressingOnly() {
  TerminalDescription d;
  d.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
  d.carriageReturn.assign(1, '\r');  // one char: GCC 12 -O3 warns falsely on = "\r"
  d.attributesOff = "\x1b[m";
  d.foreground = "\x1b[3%p1%dm";
  d.background = "\x1b[4%p1%dm";
  d.bold = "\x1b[1m";
  d.blink = "\x1b[5m";
  d.cursorInvisible = "\x1b[?25l";
  d.cursorNormal = "\x1b[?25h";
  return d;
}

TEST(TerminalMirror, RandomFramesMatchTheGridWithOtherTerminalsCapabilities) {
  for (unsigned seed = 1; seed <= 8; ++seed) {
    runRandomFrames(20, 8, 20, 8, seed, vt100Like(), std::string_view("\b\x0f\0", 3));
    runRandomFrames(20, 8, 20, 8, seed, addressingOnly());
  }
}

TEST(TerminalMirror, SmallerTerminalGetsAClippedPictureAndNothingOutside) {
  for (unsigned seed = 1; seed <= 8; ++seed) runRandomFrames(20, 8, 11, 5, seed);
}

TEST(TerminalMirror, LargerTerminalKeepsItsOtherCellsBlank) {
  for (unsigned seed = 1; seed <= 4; ++seed) runRandomFrames(20, 8, 30, 12, seed);
}

TEST(TerminalMirror, UnchangedGridSendsNothing) {
  Fixture f(80, 25, 80, 25);
  writeText(f.grid, 3, 1, "RX? \xD6\xDD 145");
  f.grid.cursorShape = CursorShape::underline;
  f.grid.cursorRow = 3;
  f.grid.cursorColumn = 14;
  EXPECT_FALSE(f.render().empty());
  EXPECT_EQ(f.render(), "");
  f.grid.cursorShape = CursorShape::hidden;
  EXPECT_EQ(f.render(), "\x1b[?25l");
  EXPECT_EQ(f.render(), "");
}

TEST(TerminalMirror, OneChangedCellCostsAFewBytes) {
  Fixture f(80, 25, 80, 25);
  for (int row = 1; row <= 24; ++row) writeText(f.grid, row, 1, "Bit 15 ............ 1");
  f.render();
  writeText(f.grid, 10, 21, "0");
  EXPECT_EQ(f.render(), "\x1b[10;21H0");
  // The line editor's case: a typed byte right after the cursor, with the cursor shown.
  f.grid.cursorShape = CursorShape::underline;
  f.grid.cursorRow = 25;
  f.grid.cursorColumn = 3;
  f.render();
  writeText(f.grid, 25, 3, "1");
  f.grid.cursorColumn = 4;
  EXPECT_EQ(f.render(), "1");
  expectShows(f.screen, f.grid);
}

// The end of the run puts back the shape the terminal said it had, after a resize too.
TEST(TerminalMirror, CursorShapesAndTheEndOfTheRun) {
  Fixture f(20, 5, 20, 5);
  f.mirror.setUserCursorShape(3);
  f.render();
  struct Step {
    CursorShape shape;
    std::string_view bytes;
  };
  const Step steps[] = {
      {CursorShape::underline, "\x1b[4 q\x1b[2;5H\x1b[?25h"},
      {CursorShape::block, "\x1b[2 q"},
      {CursorShape::hidden, "\x1b[?25l"},
      {CursorShape::block, "\x1b[?25h"},
      {CursorShape::hidden, "\x1b[?25l"},
      {CursorShape::terminalDefault, "\x1b[?25h\x1b[3 q"},
  };
  f.grid.cursorRow = 2;
  f.grid.cursorColumn = 5;
  for (const Step& step : steps) {
    if (step.shape == CursorShape::terminalDefault) f.mirror.invalidate();
    f.grid.cursorShape = step.shape;
    EXPECT_NE(f.render().find(step.bytes), std::string::npos) << step.bytes.size();
  }
  EXPECT_FALSE(f.mirror.cursorShapeChanged());
}

// The window shrank during the run (80 x 25 to 60 x 20) and the run ends below the rows it
// shows: the terminal scrolls once, and the exit cursor stands on a blank line below the last
// row of text, where the shell's prompt covers nothing.
TEST(TerminalMirror, ExitCursorBelowAShrunkWindowGetsALineOfItsOwn) {
  Fixture f(20, 8, 20, 5);
  for (int row = 1; row <= 7; ++row) writeText(f.grid, row, 1, "Bit " + std::to_string(row));
  f.grid.cursorShape = CursorShape::terminalDefault;
  f.grid.cursorRow = 8;
  f.grid.cursorColumn = 1;
  f.mirror.lastFrame();
  f.render();
  EXPECT_EQ(f.screen.rowText(4), "Bit 5");
  EXPECT_EQ(f.screen.rowText(5), "");
  EXPECT_EQ(f.screen.cursorRow(), 5);
  EXPECT_EQ(f.screen.cursorColumn(), 1);
  EXPECT_EQ(f.render(), "");  // once only
}

TEST(TerminalMirror, WindowScrollIsSentAsARealScroll) {
  Fixture f(80, 25, 80, 25);
  for (int row = 1; row <= 24; ++row) {
    writeText(f.grid, row, 1, "Row " + std::to_string(row) + " of the result table, filled");
  }
  writeText(f.grid, 25, 1, "1       2       3");
  f.render();
  f.grid.scrollUp(1, 24);
  writeText(f.grid, 24, 1, "new");
  const std::string bytes = f.render();
  EXPECT_EQ(bytes, "\x1b[1;24r\x1b[24H\n\x1b[r\x1b[24Hnew");
  expectShows(f.screen, f.grid);
}

TEST(TerminalMirror, InvalidateRedrawsEverything) {
  Fixture f(20, 5, 20, 5);
  writeText(f.grid, 1, 1, "hello");
  f.render();
  f.screen.feed("\x1b[2J");  // the terminal lost its picture (a resize, a resumed shell)
  f.mirror.invalidate();
  const std::string bytes = f.render();
  EXPECT_EQ(bytes.substr(0, 10), "\x1b[m\x1b[H\x1b[2J");
  expectShows(f.screen, f.grid);
}

TEST(TerminalMirror, HalfOverwrittenPairBecomesLoneHalves) {
  Fixture f(20, 3, 20, 3);
  writeText(f.grid, 1, 1,
            "a\xD6\xDD\xB0\xCB"
            "b");
  f.render();
  writeText(f.grid, 1, 3, "x");  // the right half of the first character goes
  f.render();
  expectShows(f.screen, f.grid);
  EXPECT_EQ(f.screen.rowText(1), "a\uFFFDx\u516Bb");
  writeText(f.grid, 1, 3, "\xD6");  // now D6 D6 B0 CB: bytes side by side, but no new pair
  f.render();
  expectShows(f.screen, f.grid);
  EXPECT_EQ(f.screen.rowText(1), "a\uFFFD\uFFFD\u516Bb");
}

// The halves of a pair written across the end of a row stand at the end of one row and the start
// of the next: each is a lone byte, and the pairs after it are what was written.
TEST(TerminalMirror, PairSplitByTheWrapLeavesTheNextPairsWhole) {
  Fixture f(6, 3, 6, 3);
  writeText(f.grid, 1, 1, "xxx\xD6\xD0\xCE");  // x x x 中 and the lead of 文
  writeText(f.grid, 2, 1, "\xC4\xD7\xD6");     // the trail of 文, then 字
  f.render();
  expectShows(f.screen, f.grid);
  EXPECT_EQ(f.screen.rowText(1), "xxx\u4E2D\uFFFD");
  EXPECT_EQ(f.screen.rowText(2), "\uFFFD\u5B57");
}

TEST(TerminalMirror, FullRedrawFigures) {
  // The result screen: a title, a heading and fifteen table rows, a farewell, the key line.
  Fixture f(80, 25, 80, 25);
  writeText(f.grid, 1, 1, "\xB0\xCB\xD6\xD8\xD6\xDD FTC-2203 diode pattern");
  writeText(f.grid, 3, 1, "RX 144.76 MHz     TX 145.76 MHz");
  for (int bit = 15; bit >= 1; --bit) {
    writeText(f.grid, 20 - bit, 1, "Bit " + std::to_string(bit) + "          1          0");
  }
  writeText(f.grid, 22, 1, "73!");
  const std::size_t full = f.render().size();
  f.mirror.invalidate();
  EXPECT_EQ(f.render().size(), full);
  std::printf("full redraw of the 80x25 result screen: %zu bytes\n", full);
  EXPECT_LT(full, 80u * 25u);  // blank cells are never sent one by one
  f.grid.clear();
  const std::size_t cleared = f.render().size();
  std::printf("clear screen: %zu bytes\n", cleared);
  EXPECT_LE(cleared, 10u);
  expectShows(f.screen, f.grid);
}

}  // namespace
}  // namespace dmcal::test
