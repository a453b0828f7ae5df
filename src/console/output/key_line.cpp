#include "console/output/key_line.h"

#include "console/runtime.h"

namespace dmcal {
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
