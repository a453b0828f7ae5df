// The mirror of a terminal without cursor addressing (TERM=dumb, a printing terminal): nothing
// but printable text, CR, LF and BS reaches it (the caller adds BEL for the bell), so it can only
// write on, go back along its line, and start a new line.
//
// The grid is shown as such a terminal would show it: each row the cursor has left behind is
// printed once, as a line ended by CR LF; the row the cursor stands on is the open line, shown
// up to the cursor and its last non-blank cell and brought up to date in place: back with BS (or
// CR and the cells before), then the changed cells, blanks over what has gone, then back to the
// cursor. When a row above the open line changes (the screen was cleared and written again),
// or the cursor goes up, printing goes on, on a new line, from the first changed row or the
// cursor's row. A row that a clear or a scroll would take away before it was printed as it
// stands is printed first: the grid tells its watcher before it erases, and the platform
// renders when wouldLose() says so. Colours and the cursor's shape are not shown; the grid is
// the same as on any other terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/platform/screen/cell_encoder.h"
#include "console/platform/screen/mirror_painter.h"
#include "console/platform/screen/screen_grid.h"

namespace dmcal {

class TeletypePainter {
 public:
  void render(const ScreenGrid& grid, const MirrorGeometry& geometry, const ScrollRecord& scroll,
              CellEncoder& encoder, std::string& out);

  // Whether erasing rows top..bottom would take away text that was never printed as it stands:
  // text in a row the cursor has reached. A render first keeps it in the log.
  bool wouldLose(const ScreenGrid& grid, const MirrorGeometry& geometry, int top, int bottom) const;

  // What the terminal shows is no longer known (the program was stopped, the size changed):
  // the next render starts a new line and shows the open line again.
  void invalidate() { restart_ = true; }

 private:
  using Row = std::vector<Cell>;

  void followScroll(const ScrollRecord& scroll, std::string& out);
  void printRows(const ScreenGrid& grid, int from, int to, std::string& out);
  void openLine(int row);
  enum class LineEnd : std::uint8_t { always, unlessEmpty };
  void finishLine(std::string& out, LineEnd end = LineEnd::always);
  void updateLine(const ScreenGrid& grid, int cursorColumn, std::string& out);
  void moveAlongLine(int toColumn, std::string& out);
  void appendCells(const Row& cells, int from, int to, std::string& out);
  static Row rowOf(const ScreenGrid& grid, int row, int columns);
  Row rowOf(const ScreenGrid& grid, int row) const { return rowOf(grid, row, columns_); }

  CellEncoder* encoder_ = nullptr;  // for the current render
  int columns_ = 0;
  std::vector<Row> printed_;  // per grid row: what was printed for it; empty when nothing was
  int lineRow_ = 0;           // the open line's grid row; 0 before the first render
  Row line_;                  // what the open line shows, from column 1
  int column_ = 1;            // where the terminal's cursor stands on the open line
  bool restart_ = false;
  std::vector<std::uint8_t> widths_;
};

}  // namespace dmcal
