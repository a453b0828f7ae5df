// screen/: the pure screen side (cell grid, terminal mirror, painter, control sequences, character
// sets); no system calls.
//
// The terminal shows a mirror of the cell grid. Before the program waits (for a key, a pause)
// and before it ends, render() appends the bytes that bring the terminal from what it last
// showed to the grid; the caller sends them with one write.
//
// Every control sequence the program sends to the terminal (ESC = 1B, CSI = ESC [ = 1B 5B;
// n, r, c, t, b are decimal numbers, left out where they are 1):
//   CSI m          1B 5B 6D           colours back to the terminal's own (attribute 07); also
//                                     before each erase, which fills with the colours in force
//   CSI 0;3f;4b m  (;1 and ;5 added)  foreground f, background b, bright, blinking: the other
//                                     PC attributes
//   CSI H          1B 5B 48           cursor to row 1, column 1
//   CSI r;c H                         cursor to row r, column c (CSI r H for column 1)
//   CSI n A/B/C/D                     cursor n rows up / down, n columns right / left
//   CSI c G                           cursor to column c of its row
//   CR             0D                 cursor to column 1 of its row
//   LF             0A                 above the bottom row: one row down (CR is sent before it,
//                                     so the column is 1 either way); at the bottom of the
//                                     scrolling region: scroll the region up one row
//   CSI 2 J        1B 5B 32 4A        erase the whole screen (full redraw, after a resize)
//   CSI K          1B 5B 4B           erase from the cursor to the end of its row
//   CSI t;b r                         scrolling region rows t to b (cursor goes home)
//   CSI r          1B 5B 72           scrolling region back to the whole screen (cursor home)
//   CSI ?25l       1B 5B 3F 32 35 6C  hide the cursor (while the program runs)
//   CSI ?25h       1B 5B 3F 32 35 68  show the cursor (while the line editor waits, at the end)
//   CSI 4 SP q     1B 5B 34 20 71     steady underline cursor: the editor's overwrite mode
//   CSI 2 SP q     1B 5B 32 20 71     steady block cursor: the editor's insert mode
//   CSI 0 SP q     1B 5B 30 20 71     the terminal's default cursor shape (end of the run)
// Cell bytes become printable characters only (CellEncoder); BEL (07), sent by the console for
// the bell, moves nothing and does not disturb what the mirror knows.
//
// Rules the mirror keeps: the cursor is never left to the terminal's pending wrap after the last
// column (the next move is absolute); a GB2312 pair is drawn and redrawn as one unit; nothing is
// written outside the terminal's size, so a terminal smaller than the grid shows its top left.
// A shown cursor is not hidden while a frame is drawn: the frame is one write, which terminals
// take in as a whole.
#pragma once

#include <optional>
#include <string>

#include "console/platform/screen/cell_encoder.h"
#include "console/platform/screen/mirror_painter.h"
#include "console/platform/screen/screen_grid.h"

namespace dmcal {

class TerminalMirror {
 public:
  explicit TerminalMirror(CellEncoder encoder) : encoder_(std::move(encoder)) {}

  // The terminal's size; until set, the terminal is taken to be as large as the grid. A change
  // means a full redraw.
  void setVisibleSize(int rows, int columns);

  // The next render redraws everything (after a resize, after the program was resumed).
  void invalidate();

  // Appends the bytes that make the terminal show the grid, and takes its scroll record.
  void render(ScreenGrid& grid, std::string& out);

 private:
  MirrorGeometry geometryFor(const ScreenGrid& grid) const;
  void appendCursor(const ScreenGrid& grid, const MirrorGeometry& geometry, std::string& out);

  CellEncoder encoder_;
  ShownScreen shown_;
  bool redrawAll_ = true;
  int terminalRows_ = 0;  // 0: as large as the grid
  int terminalColumns_ = 0;
  std::optional<bool> cursorVisible_;  // nullopt: not known
  std::optional<CursorShape> cursorShape_;
};

}  // namespace dmcal
