// A list's sheet laid out as shapes and texts, without a painter: the page's header (title,
// column heads, the position numbers), one channel a row (label after a warning sign, RX and TX
// in MHz, the RX and the TX row of diode positions), and the page's foot (legend, page number).
// The list sheet paints it with cairo (PDF, SVG, PNG); the browser page paints it as SVG for the
// browser's print.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture/cell_shapes.h"
#include "picture/drawing.h"
#include "workbench/frequency.h"
#include "workbench/options.h"

namespace dmcal::picture {

// Where the rows stand on a page (or on the one image), in points.
class SheetGeometry {
 public:
  static constexpr double kCellScale = 0.5;  // the board's cells, half size
  static constexpr double kRowPitch = 28;    // one channel: its RX and TX rows of cells
  static constexpr double kCellBox = kCellWidth * kCellScale;  // a cell's width
  static constexpr double kCellRow = 12;  // the height of one side's row of cells

  SheetGeometry(double width, double height) : width_(width), height_(height) {}
  static SheetGeometry paper(workbench::Paper paper);
  // An image as wide as an A4 page, as tall as `rows` rows need.
  static SheetGeometry image(long rows);
  // The most rows an image of `rows` rows can hold at `scale` pixels a point.
  static long imageRows(double scale);

  double width() const { return width_; }
  double height() const { return height_; }
  long rowsPerPage() const;
  double rowTop(long row) const;  // `row` counts from 0 on its page
  Point cellCentre(long row, int side, int bit) const;
  double cellLeft(int bit) const;

 private:
  double width_;
  double height_;
};

// What a row shows of a channel.
struct SheetRow {
  std::string label;  // UTF-8
  std::string rx, tx;
  std::uint16_t rxPattern = 0, txPattern = 0;
  bool warned = false;
  bool txOff = false;  // a channel that never sends: "off" and no TX cells
};

SheetRow sheetRow(const workbench::ChannelInput& channel, std::string label, bool txOff);

// The title over a list's pages; `name` as shown (UTF-8).
std::string sheetTitle(const std::string& name);

// A diode position on the sheet: its state and centre, at SheetGeometry::kCellScale. A painter
// may draw each state once and place it at every position (a PDF then holds each once).
struct SheetCell {
  CellState state;
  Point centre;
};

// A part of a page: its shapes, then its cells on top of them.
struct SheetPart {
  std::vector<Shape> shapes;
  std::vector<SheetCell> cells;
};

// The white of the page is the painter's; the header goes on it first.
void addSheetHead(SheetPart& part, const SheetGeometry& at, const std::string& title);
// Row `index` of its page (from 0).
void addSheetRow(SheetPart& part, const SheetGeometry& at, const SheetRow& row, long index);
// The legend, and the page's number when `page` is above 0 (a printed page; an image has none).
void addSheetFoot(SheetPart& part, const SheetGeometry& at, long page);

}  // namespace dmcal::picture
