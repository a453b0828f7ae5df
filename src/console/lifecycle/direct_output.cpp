// The direct console output: reports, "*Break*", the key-wait text and the bell. It writes to
// standard output whatever that is, as the platform's own console output does, so it asks the
// platform rather than the run-time's consoleOut (which start-up decides only after the NO87 echo
// has been written). On the terminal the bytes are drawn teletype style into the cell grid at the
// display cursor, so that the grid and the terminal never disagree.
#include <algorithm>

#include "console/bytestring.h"
#include "console/lifecycle/lifecycle.h"
#include "console/output/stream_writer.h"
#include "console/runtime.h"

namespace dmcal {
namespace {

// The teletype scrolls the whole screen when a line feed meets the bottom row.
void teletypeLineFeed(ScreenGrid& grid) {
  if (grid.cursorRow >= grid.height()) {
    grid.scrollUp(1, grid.height());
    grid.cursorRow = grid.height();
  } else {
    ++grid.cursorRow;
  }
}

void teletypeByte(std::uint8_t byte) {
  ScreenGrid& grid = platform().screen();
  runtime().screenUsed = true;
  switch (byte) {
    case kBel:
      platform().bell();
      return;
    case kCR:
      grid.cursorColumn = 1;
      grid.endTextRun();
      return;
    case kLF:
      teletypeLineFeed(grid);
      grid.endTextRun();
      return;
    default:
      break;
  }
  if (grid.cursorColumn > grid.width()) {
    grid.cursorColumn = 1;
    teletypeLineFeed(grid);
  }
  grid.write(grid.cursorRow, grid.cursorColumn, byte);
  ++grid.cursorColumn;
}

}  // namespace

void writeStdByte(std::uint8_t byte) {
  if (platform().stdoutIsConsole()) {
    teletypeByte(byte);
  } else if (!runtime().streamFailed) {
    streamWrite(&byte, 1);
  }
}

void endDisplayLine() {
  ScreenGrid& grid = platform().screen();
  if (grid.cursorColumn == 1) return;
  grid.cursorColumn = 1;
  teletypeLineFeed(grid);
  grid.endTextRun();
}

void writeNewline() {
  writeStdByte(kCR);
  writeStdByte(kLF);
  OutputState& out = runtime().out;
  const int bottom = std::max(out.height - 1, 1);
  out.cursorColumn = 1;
  out.cursorRow = std::min(out.cursorRow + 1, bottom);
}

}  // namespace dmcal
