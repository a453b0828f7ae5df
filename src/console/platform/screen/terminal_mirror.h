// screen/: the pure screen side (cell grid, terminal mirror, painter, control sequences, character
// sets): it holds no descriptor, sets no terminal mode and never waits. What it reaches of the
// host is the terminal library's string functions and iconv, which loads its converter on first
// use.
//
// The terminal shows a mirror of the cell grid. Before the program waits (for a key, a pause)
// and before it ends, render() appends the bytes that bring the terminal from what it last
// showed to the grid; the caller sends them with one write.
//
// The sequences come from the terminal's description (terminal_codes.h: its terminfo
// entry, or the xterm-compatible set when TERM is unset or unknown), by capability name; the
// bytes in brackets are the xterm-compatible ones (ESC = 1B, CSI = ESC [; r, c, n, t, b decimal,
// left out where they are 1):
//   sgr0           [CSI m]         colours back to the terminal's own (attribute 07); also
//                                  before each erase, which fills with the colours in force
//   setaf setab bold blink         the other PC attributes, after sgr0
//   cup home       [CSI r;c H]     cursor to row r, column c
//   cuu cud cuf cub, cuu1 cud1 cuf1 cub1   [CSI n A/B/C/D]  cursor n rows up / down, n columns
//                                  right / left
//   hpa            [CSI c G]       cursor to column c of its row
//   cr             [CR]            cursor to column 1 of its row
//   ind            [LF]            above the bottom row: one row down (after cr, so the column
//                                  is 1 either way); at the bottom of the scrolling region:
//                                  scroll the region up one row
//   clear (or home and ed)  [CSI H CSI 2 J]  erase the whole screen (full redraw, after a resize)
//   el             [CSI K]         erase from the cursor to the end of its row
//   csr            [CSI t;b r]     scrolling region rows t to b; over all rows [CSI r] to end it
//   civis          [CSI ?25l]      hide the cursor (while the program runs)
//   cnorm          [CSI ?25h]      show the cursor (while the line editor waits, at the end)
//   Ss             [CSI 4 SP q]    steady underline cursor: the editor's overwrite mode
//                  [CSI 2 SP q]    steady block cursor: the editor's insert mode
//                  [CSI n SP q]    at the end of a run that set a shape, after the cursor is
//                                  shown: the user's own, n as the terminal answered at start-up
//                                  (terminal_answers.h), blink included
//   Se             at the end of a run that set a shape, where the terminal did not answer
//                  [CSI 0 SP q]    (xterm's Se is the steady block; Ss with 0 where there is no Se)
//   cvvis          the block cursor where there is no Ss (cnorm then stands for the underline)
// With Ss, where civis is [CSI ?25l], the cursor is shown by [CSI ?25h] alone, not all of cnorm:
// xterm's also stops the blinking (CSI ?12l), which would change the user's shape.
// Padding in a capability ($<5> in vt100's) is sent as the pad bytes the terminal library gives
// for it. A capability the terminal lacks is not used: a move or an erase is done another way,
// a scroll is drawn as a redraw, a shape is not shown. A terminal without cup gets the teletype
// rendering of teletype_painter.h, with no control sequence at all.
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
#include "console/platform/screen/teletype_painter.h"
#include "console/platform/screen/terminal_codes.h"

namespace dmcal {

class TerminalMirror {
 public:
  explicit TerminalMirror(CellEncoder encoder, TerminalCodes codes = TerminalCodes())
      : encoder_(std::move(encoder)), codes_(std::move(codes)) {}

  const TerminalCodes& codes() const { return codes_; }

  // The terminal's size; until set, the terminal is taken to be as large as the grid. A change
  // means a full redraw.
  void setVisibleSize(int rows, int columns);
  // The next frame is the run's last: a cursor below the rows the terminal shows gets a line of
  // its own, the terminal scrolled once for it.
  void lastFrame() { lastFrame_ = true; }

  // The next render redraws everything (after a resize, after the program was resumed).
  void invalidate();

  // The user's cursor shape, as the terminal answered at start-up (TerminalCodes::setUserShape).
  void setUserCursorShape(int decscusr) { codes_.setUserShape(decscusr); }
  // The terminal may show a cursor shape of the run's own: the user's is to be put back.
  bool cursorShapeChanged() const { return cursor_.shapeSet; }

  // Appends the bytes that make the terminal show the grid, and takes its scroll record.
  void render(ScreenGrid& grid, std::string& out);

  // Whether the grid should be rendered before rows top..bottom are erased: on a teletype,
  // whose log is all it shows, when they hold text it has not printed (see TeletypePainter).
  // A terminal with cursor addressing shows the grid as it stands, whenever it is rendered.
  bool renderBeforeErase(const ScreenGrid& grid, int top, int bottom) const {
    return !codes_.addressable() && teletype_.wouldLose(grid, geometryFor(grid), top, bottom);
  }

 private:
  MirrorGeometry geometryFor(const ScreenGrid& grid) const;
  void appendCursor(const ScreenGrid& grid, const MirrorGeometry& geometry, std::string& out);

  CellEncoder encoder_;
  TerminalCodes codes_;
  TeletypePainter teletype_;
  ShownScreen shown_;
  bool redrawAll_ = true;
  int terminalRows_ = 0;  // 0: as large as the grid
  int terminalColumns_ = 0;
  CursorLook cursor_;
  bool lastFrame_ = false;
};

}  // namespace dmcal
