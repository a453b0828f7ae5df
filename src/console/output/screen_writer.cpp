#include "console/output/screen_writer.h"

#include <algorithm>

#include "console/runtime.h"

namespace dmcal {

void syncDisplayCursor() {
  const OutputState& out = runtime().out;
  ScreenGrid& grid = platform().screen();
  grid.cursorRow = out.cursorRow;
  grid.cursorColumn = out.cursorColumn;
}

namespace {

// Column 1 of the next row, scrolling the text window at its bottom: the end of line, and the
// wrap of a full row.
void moveToNextRow() {
  OutputState& out = runtime().out;
  out.cursorColumn = 1;
  const int bottom = std::max(out.height - 1, 1);
  if (out.cursorRow >= bottom) {
    platform().screen().scrollUp(1, bottom);
    out.cursorRow = bottom;
  } else {
    ++out.cursorRow;
  }
  runtime().screenUsed = true;
  syncDisplayCursor();
}

}  // namespace

void screenNewLine() {
  platform().screen().endTextRun();
  moveToNextRow();
}

void screenPutByte(std::uint8_t byte) {
  OutputState& out = runtime().out;
  if (out.cursorColumn > out.width) moveToNextRow();  // the wrap goes on with the same text
  platform().screen().write(out.cursorRow, out.cursorColumn, byte);
  ++out.cursorColumn;
  runtime().screenUsed = true;
  syncDisplayCursor();
}

void screenBlankWindow() {
  const OutputState& out = runtime().out;
  platform().screen().blankRows(1, std::max(out.height - 1, 1));
  runtime().screenUsed = true;
}

// ---- The key line ----

namespace {

// Keys 1..9 have six columns for their text, key 10 five; each is followed by one blank. The
// texts of this program are all empty.
void drawKeys(ScreenGrid& grid, int row, int width) {
  int column = 1;
  auto put = [&](std::uint8_t byte) {
    if (column <= width) grid.at(row, column) = Cell{byte, kNormalAttr};
    ++column;
  };
  for (int key = 1; key <= width / 8; ++key) {
    if (key >= 10) put(static_cast<std::uint8_t>('0' + key / 10));
    put(static_cast<std::uint8_t>('0' + key % 10));
    const int textWidth = key < 10 ? 6 : 5;
    for (int i = 0; i < textWidth + 1; ++i) put(' ');
  }
}

}  // namespace

void drawKeyLine() {
  Runtime& rt = runtime();
  ScreenGrid& grid = platform().screen();
  const int row = rt.out.height;
  rt.out.drawingKeyLine = true;
  grid.blankRow(row);
  if (rt.keyLineOn) drawKeys(grid, row, rt.out.width);
  rt.out.drawingKeyLine = false;
  rt.screenUsed = true;
}

}  // namespace dmcal
