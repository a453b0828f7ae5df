// The cell part of the terminal mirror: compares the grid with what the terminal shows and
// appends the bytes that draw the difference. Used by TerminalMirror only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/platform/screen/cell_encoder.h"
#include "console/platform/screen/screen_grid.h"
#include "console/platform/screen/terminal_codes.h"

namespace dmcal {

// What the terminal shows, as far as the mirror knows: the cells of the grid's visible part,
// where the terminal's cursor stands and which colours are in force.
struct ShownScreen {
  int width = 0;
  int height = 0;
  std::vector<Cell> cells;
  int row = 0;  // cursor; 0 when not known
  int column = 0;
  int attr = -1;  // SGR in force as a PC attribute; -1 when not known

  // A blank screen with the cursor home in default colours: the state after a full clear.
  static ShownScreen cleared(int width, int height);
  // Nothing known: every cell differs from what the grid holds, the cursor and colours unknown.
  static ShownScreen unknown(int width, int height);
  static constexpr std::uint8_t kUnknownByte = 0xFF;
  static constexpr std::uint8_t kUnknownAttr = 0xFF;
  Cell* rowCells(int row) {
    return cells.data() + static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width);
  }
};

// Of the ways to draw something, the one with the fewest bytes: keeps `candidate` in `best` when
// it is the first or shorter than the one kept (a string of bytes, a whole frame).
template <typename Bytes>
void keepShorter(Bytes candidate, std::optional<Bytes>& best) {
  if (!best || candidate.size() < best->size()) best = std::move(candidate);
}

// How a row is drawn: for each column the width of the unit that starts there (1 for a single
// cell, 2 for a GB2312 pair drawn as one character), 0 for the right half of a pair. Pairs are
// the ones written as pairs (Cell::pairStart), never bytes that only stand side by side, such as
// the halves of two pairs that the wrap split; a pair cut off by the last visible column, or one
// that cannot be drawn, is two lone bytes.
void layoutRow(const Cell* cells, int columns, CellEncoder& encoder,
               std::vector<std::uint8_t>& widths);
// The bytes of one unit that layoutRow gave `width` (1 or 2).
void appendUnit(const Cell* unit, int width, CellEncoder& encoder, std::string& out);

struct MirrorGeometry {
  int terminalRows = 25;
  int terminalColumns = 80;
  int rows = 25;  // the grid's visible part: never more than the terminal has
  int columns = 80;
};

class MirrorPainter {
 public:
  MirrorPainter(const TerminalCodes& codes, const ScreenGrid& grid, const MirrorGeometry& geometry,
                CellEncoder& encoder, ShownScreen& shown, std::string& out)
      : codes_(codes),
        grid_(grid),
        geometry_(geometry),
        encoder_(encoder),
        shown_(shown),
        out_(out) {}

  // Redraws every changed cell of the visible part.
  void paintChanges();
  // Sends the recorded scroll as a real one and scrolls the shown copy to match; false when the
  // record cannot be sent that way (nothing recorded, mixed ranges, no row kept, a terminal
  // that cannot scroll that range).
  bool scroll(const ScrollRecord& record);
  void moveTo(int row, int column, const std::string* redraw = nullptr);
  void setAttribute(std::uint8_t attr);

 private:
  struct Saved;
  Saved save(int row) const;
  void restore(const Saved& saved);
  void paintRow(int row);
  void paintUnits(int row, const std::vector<int>& starts, int below);
  void paintUnit(int row, int start);
  void eraseTail(int row, int start);
  const std::string* redrawFrom(int row, int toColumn);

  const TerminalCodes& codes_;
  const ScreenGrid& grid_;
  const MirrorGeometry& geometry_;
  CellEncoder& encoder_;
  ShownScreen& shown_;
  std::string& out_;
  std::vector<std::uint8_t> wantWidths_;  // unit width per column of the grid row: 1, 2, 0
  std::vector<std::uint8_t> shownWidths_;
  std::string redraw_;
};

}  // namespace dmcal
