// A list's sheet laid out as shapes and texts, without a painter: the page's title and column
// heads with the bit numbers, one row a channel (or, for a change list, one block a radio), and
// the page's legend and number. The list sheet paints it with cairo (PDF, SVG, PNG); the browser
// page paints it as SVG for the browser's print.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "picture/cell_shapes.h"
#include "picture/drawing.h"
#include "picture/sheet_geometry.h"
#include "workbench/frequency.h"

namespace dmcal::picture {

// What one row shows, its texts in UTF-8.
struct SheetRow {
  std::string label;
  std::string location;              // a CHIRP file's Location, or empty
  std::array<std::string, 2> texts;  // RX, TX: the MHz, or a change's "145 → 145.5 MHz"
  std::array<std::string, 2> notes;  // RX, TX: a change's work, counted
  std::array<std::array<CellState, 15>, 2> cells{};  // RX, TX; bit 1 first
  bool warned = false;
  bool txOff = false;  // no TX cells: the channel does not transmit
};

// A channel's row: its MHz and cells; "off" and no TX cells for one that does not transmit.
SheetRow channelRow(const workbench::ChannelInput& channel, std::string label, std::string location,
                    bool txOff);

// The title over a list's pages; `list` is the list's name as shown (UTF-8).
std::string sheetTitle(SheetKind kind, const std::string& list);

// A diode position: its state and centre, at SheetGeometry::kCellScale.
struct SheetCell {
  CellState state;
  Point centre;
};

// A part of a page: its shapes, then on top of them each side's row of empty cells (its top-left
// corner) and the cells. A painter may draw a row of empty cells and each state of a cell once,
// and place them where they stand (a PDF then holds each once).
struct SheetPart {
  std::vector<Shape> shapes;
  std::vector<Point> boxes;
  std::vector<SheetCell> cells;
};

// A side's fifteen empty cells from their top-left corner, `height` tall: the board under them,
// the lines between them. They reach half a line (kBoxLine / 2) beyond that box on every side.
inline constexpr double kBoxLine = 0.5;
void addCellBoxes(std::vector<Shape>& shapes, Point corner, double height);

class SheetLayout {
 public:
  SheetLayout(SheetKind kind, std::string title) : kind_(kind), title_(std::move(title)) {}
  // A column of the rows' locations (a CHIRP file's), before the first row.
  void addLocations() { locations_ = true; }

  // The title and the column heads (the white of the page is the painter's).
  void head(SheetPart& part, const SheetGeometry& at) const;
  // The column heads again, at `top` (an image's next band of rows).
  void heads(SheetPart& part, const SheetGeometry& at, double top) const;
  // Row `index` of its page (from 0).
  void row(SheetPart& part, const SheetGeometry& at, const SheetRow& row, long index) const;
  // The legend, and the page's number when `page` is above 0 (an image has none).
  void foot(SheetPart& part, const SheetGeometry& at, long page) const;

 private:
  void channel(SheetPart& part, const SheetGeometry& at, const SheetRow& row, double top) const;
  void radio(SheetPart& part, const SheetGeometry& at, const SheetRow& row, long index) const;
  void sides(SheetPart& part, const SheetGeometry& at, const SheetRow& row, long index) const;

  SheetKind kind_;
  std::string title_;
  bool locations_ = false;
};

}  // namespace dmcal::picture
