// Where a list's sheet puts everything, in points: on a page (PDF) or on the one image of a list
// (SVG, PNG). Two kinds of row: a channel (its label, RX and TX in MHz, one row of cells for each
// side) and a change list's radio (a block: its label, then for each side the old and the new
// frequency and the count of work beside its row of cells, drawn large enough for the badges).
// Every position is a cell of its own, in columns that run down the whole page; above the rows
// stand the column heads with the bit numbers, and an image repeats them a page's rows apart.
#pragma once

#include "picture/cell_shapes.h"
#include "workbench/options.h"

namespace dmcal::picture {

enum class SheetKind : unsigned char { channels, plan };

class SheetGeometry {
 public:
  static constexpr double kCellScale = 0.5;  // the board's cells, half size
  static constexpr double kSheetCell = kCellWidth * kCellScale;
  // Across: the margin, the texts, the side ("RX", "TX"), the fifteen cells.
  static constexpr double kMargin = 30;
  static constexpr double kCellsLeft = 264;
  static constexpr double kSideLeft = kCellsLeft - 14;
  static constexpr double kCellsRight = kCellsLeft + 15 * kSheetCell;

  static SheetGeometry paper(workbench::Paper paper, SheetKind kind = SheetKind::channels);
  // An image as wide as an A4 page, as tall as `rows` rows need.
  static SheetGeometry image(long rows, SheetKind kind = SheetKind::channels);
  // The most rows an image can hold at `scale` pixels a point.
  static long imageRows(double scale, SheetKind kind = SheetKind::channels);

  SheetKind kind() const { return kind_; }
  double width() const { return width_; }
  double height() const { return height_; }
  double rowPitch() const;
  double cellRow() const;  // the height of one side's row of cells
  long rowsPerPage() const;
  // The rows under one line of column heads: a page's (an image has an A4 page's).
  long rowsPerBand() const { return band_; }
  double rowTop(long row) const;  // `row` counts from 0 on its page
  // The top of the column heads above `row`, the first of its band.
  double headsTop(long row) const;
  double belowRows() const;  // where the legend begins
  double cellLeft(int bit) const;
  Point cellCentre(long row, int side, int bit) const;

 private:
  SheetGeometry(double width, double height, SheetKind kind);

  double width_;
  double height_;
  SheetKind kind_;
  long band_;
};

}  // namespace dmcal::picture
