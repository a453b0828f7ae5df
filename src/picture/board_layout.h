// The picture of one board, laid out once as shapes and texts: the RX row and the TX row of diode
// positions, 15 down to 1, each numbered and with its weight; a heading with both frequencies and
// codes, the warnings of the text forms, and a legend. The same layout serves the single channel
// and the change from one channel to another (four states, counted in the legend), and every
// painter draws it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "picture/cell_shapes.h"
#include "picture/drawing.h"

namespace dmcal::picture {

struct BoardSide {
  std::string name;                 // "RX"
  std::array<CellState, 15> cells;  // bit 1 first
};

struct LegendEntry {
  CellState state;
  std::string text;
};

struct BoardContent {
  std::string heading;                // both frequencies and codes
  std::vector<std::string> warnings;  // as the text forms say them
  BoardSide rx, tx;
  std::vector<LegendEntry> legend;
  std::vector<std::string> notes;  // lines under the legend (the change's counts)
};

// Where everything stands, in points; a function of the number of text lines only.
class BoardGeometry {
 public:
  explicit BoardGeometry(const BoardContent& content);
  double width() const;
  double height() const { return height_; }
  double warningsTop() const;
  double numbersTop() const;
  double rowTop(int side) const;  // 0 RX, 1 TX
  double legendTop() const;
  double notesTop() const;
  double cellLeft(int bit) const;
  Point cellCentre(int side, int bit) const;

 private:
  std::size_t warnings_;
  std::size_t legendLines_;
  double height_;
};

// The board's shapes. Each diode position is a group of its own, named "RX 15" ... "TX 1".
Drawing boardDrawing(const BoardContent& content);

}  // namespace dmcal::picture
