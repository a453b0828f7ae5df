/*
 * Turns a list's rows into positioned shapes, cell boxes and cell states, without painting
 * anything. A row's data is gathered first (channelRow() does it for a channel), then the layout
 * calls append it to a SheetPart that the caller owns; nothing is cleared, so one part can take
 * the heads, many rows and the foot. All vertical positions come from the SheetGeometry passed in,
 * which should have the same kind as the layout, since the kind picks the columns here and the row
 * heights there. The location column must be switched on before the heads are laid out, or heads
 * and rows disagree.
 */
#include "picture/sheet_layout.h"

#include <iterator>
#include <utility>

#include "picture/board_content.h"
#include "picture/isolated_text.h"
#include "workbench/channel_text.h"

namespace dmcal::picture {
namespace {

using G = SheetGeometry;

// Across, left of the cells: a warning sign, a channel's location, label, RX MHz and TX MHz; a
// radio's label above its sides' texts.
constexpr double kSignWidth = 11;
constexpr double kTextLeft = G::kMargin + kSignWidth;
constexpr double kLocationWidth = 26;
// The columns join up: TX starts at 200 and is 50 wide, so it ends at 250, where the side names
// begin (kSideLeft, 264 - 14). Moving one means moving its neighbours.
constexpr double kRxLeft = 150, kTxLeft = 200, kNumberWidth = 50;
constexpr double kGap = 3;  // between a text and the column after it
constexpr int kBits = 15;

// The width 0 is replaced in head(), once the page's width is known. A cut in the middle keeps
// both the opening words and the end of the list's name.
const TextStyle kTitle{11, true, Align::left, 0, Cut::middle};
const TextStyle kHead{7, true};
const TextStyle kText{8.5};
const TextStyle kNote{7};
const TextStyle kSide{6.5, true};

constexpr Colour kBlack{0, 0, 0};

struct SheetLegend {
  CellState state;
  const char* text;
};

constexpr SheetLegend kChannelLegend[] = {{CellState::diode, "fit a diode (bit 0)"},
                                          {CellState::open, "leave open (bit 1)"}};
constexpr SheetLegend kPlanLegend[] = {{CellState::fit, "fit a diode"},
                                       {CellState::remove, "remove the diode"},
                                       {CellState::diode, "keep the diode"},
                                       {CellState::open, "keep open"}};
// Four entries start at 30, 160, 290 and 420, so a text, which begins 22 into its column, has 108
// points before the next entry.
constexpr double kLegendColumn = 130;

void text(SheetPart& part, std::string words, double left, double top, TextStyle style) {
  Shape& shape = part.shapes.emplace_back();
  shape.kind = ShapeKind::text;
  shape.paint = {kBlack, true, 1, {}};
  shape.points = {{left, top}};
  shape.text = std::move(words);
  shape.style = style;
}

// The second point of a rectangle is its width and height, not its opposite corner.
void rectangle(std::vector<Shape>& shapes, Point topLeft, Point size, Paint paint) {
  shapes.push_back({ShapeKind::rectangle, std::move(paint), {topLeft, size}, 0, {}, {}});
}

}  // namespace

SheetRow channelRow(const workbench::ChannelInput& channel, std::string label, std::string location,
                    bool txOff) {
  const DiodeResult& result = channel.result;
  SheetRow row;
  row.label = std::move(label);
  row.location = std::move(location);
  row.texts = {workbench::screenNumber(result.rx.heading),
               txOff ? std::string("off") : workbench::screenNumber(result.tx.heading)};
  // Both sides' cells are filled in even when TX is off; sides() is what leaves the TX ones out.
  row.cells = {patternCells(result.rx.pattern), patternCells(result.tx.pattern)};
  row.warned = !channel.warnings.empty();
  row.txOff = txOff;
  return row;
}

std::string sheetTitle(SheetKind kind, const std::string& list) {
  return (kind == SheetKind::plan ? "Work on the radios in "
                                  : "Diode positions of the channels in ") +
         isolatedText(list);
}

void addCellBoxes(std::vector<Shape>& shapes, Point corner, double height) {
  rectangle(shapes, corner, {kBits * G::kSheetCell, height}, {{0.96, 0.96, 0.93}, true, 1, {}});
  // Neighbouring outlines share an edge, and they come after the filled background so that it does
  // not cover them.
  for (int cell = 0; cell < kBits; ++cell) {
    rectangle(shapes, {corner.x + cell * G::kSheetCell, corner.y}, {G::kSheetCell, height},
              {{0.6, 0.6, 0.6}, false, kBoxLine, {}});
  }
}

void SheetLayout::head(SheetPart& part, const SheetGeometry& at) const {
  TextStyle title = kTitle;
  title.width = at.width() - 2 * G::kMargin;
  text(part, title_, G::kMargin, G::kMargin - 6, title);
  heads(part, at, at.headsTop(0));
}

// The names of the columns and the bit number above each column of cells.
void SheetLayout::heads(SheetPart& part, const SheetGeometry& at, double top) const {
  if (kind_ == SheetKind::plan) {
    text(part, "radio; RX and TX from the old to the new MHz", kTextLeft, top,
         {kHead.size, true, Align::left, G::kSideLeft - kTextLeft - kGap});
  } else {
    double left = kTextLeft;
    if (locations_) {
      text(part, "loc", left, top, kHead);
      left += kLocationWidth;
    }
    text(part, "label", left, top, kHead);
    text(part, "RX MHz", kRxLeft, top, kHead);
    text(part, "TX MHz", kTxLeft, top, kHead);
  }
  // Bit 15 stands leftmost, at kCellsLeft, and bit 1 rightmost; sides() places the cells through
  // the same geometry, which keeps numbers and cells aligned.
  for (int bit = kBits; bit >= 1; --bit) {
    text(part, std::to_string(bit), at.cellLeft(bit), top,
         {kHead.size, true, Align::centre, G::kSheetCell});
  }
}

// The legend (the states, then the warning sign) and the page number.
void SheetLayout::foot(SheetPart& part, const SheetGeometry& at, long page) const {
  const double top = at.belowRows() + 12;
  const bool plan = kind_ == SheetKind::plan;
  // The two legends differ in length, so the count is taken from the array itself before only a
  // pointer is left.
  const SheetLegend* entries = plan ? kPlanLegend : kChannelLegend;
  const std::size_t count = plan ? std::size(kPlanLegend) : std::size(kChannelLegend);
  for (std::size_t i = 0; i < count; ++i) {
    const double left = G::kMargin + static_cast<double>(i) * kLegendColumn;
    addCell(part.shapes, entries[i].state, {left + 8, top + 5}, 0.6);
    text(part, entries[i].text, left + 22, top, kText);
  }
  const double second = top + 16;
  addWarningSign(part.shapes, {G::kMargin + 2, second}, 0.8);
  text(part,
       plan ? "warned: off the 5 kHz raster or beyond the 15 bits"
            : "warned: off the 5 kHz raster, beyond the 15 bits, or Duplex off (no TX)",
       G::kMargin + 22, second, kText);
  if (page > 0) {
    text(part, "page " + std::to_string(page), G::kMargin, second,
         {kText.size, false, Align::right, at.width() - 2 * G::kMargin});
  }
}

void SheetLayout::row(SheetPart& part, const SheetGeometry& at, const SheetRow& row,
                      long index) const {
  const double top = at.rowTop(index);
  // Rows count from 0 on each page, so a page's first row is always unshaded. The shading is added
  // before the row's texts so that it lies beneath them when shapes are painted in order.
  if (index % 2 == 1) {  // every other row shaded, to follow a row across
    rectangle(part.shapes, {G::kMargin, top}, {G::kCellsRight - G::kMargin, at.rowPitch()},
              {{0.95, 0.95, 0.95}, true, 1, {}});
  }
  if (kind_ == SheetKind::plan) {
    radio(part, at, row, index);
  } else {
    channel(part, at, row, top);
  }
  sides(part, at, row, index);
}

// One line: location, label, RX MHz, TX MHz, each in its column.
void SheetLayout::channel(SheetPart& part, const SheetGeometry& at, const SheetRow& row,
                          double top) const {
  if (row.warned) addWarningSign(part.shapes, {G::kMargin, top + 9}, 0.7);
  // Centres a text about 11 points tall in the row: with a channel's pitch of 28 it starts 8.5
  // below the row's top.
  const double line = top + (at.rowPitch() - 11) / 2;
  double left = kTextLeft;
  if (locations_) {
    text(part, isolatedText(row.location), left, line,
         {kText.size, false, Align::left, kLocationWidth - kGap});
    left += kLocationWidth;
  }
  // The label gets whatever is left before the RX column: 150 - 41 - 3 = 106 points, or 80 once
  // the location column has moved it 26 to the right.
  text(part, isolatedText(row.label), left, line,
       {kText.size, false, Align::left, kRxLeft - left - kGap});
  text(part, row.texts[0], kRxLeft, line, {kText.size, false, Align::left, kNumberWidth - kGap});
  text(part, row.texts[1], kTxLeft, line, {kText.size, false, Align::left, kNumberWidth - kGap});
}

// The label's line, then beside each side's cells its change and its count of work.
void SheetLayout::radio(SheetPart& part, const SheetGeometry& at, const SheetRow& row,
                        long index) const {
  const double top = at.rowTop(index);
  if (row.warned) addWarningSign(part.shapes, {G::kMargin, top + 1}, 0.7);
  text(part, isolatedText(row.label), kTextLeft, top,
       {kText.size, true, Align::left, G::kCellsRight - kTextLeft});
  for (int side = 0; side < 2; ++side) {
    // Only the height is used here, and it is the same for every bit of a side. The change goes
    // just above this centre line and the count just below it.
    const double middle = at.cellCentre(index, side, kBits).y;
    const double width = G::kSideLeft - kTextLeft - kGap;
    text(part, row.texts[side], kTextLeft, middle - 10, {kText.size, false, Align::left, width});
    text(part, row.notes[side], kTextLeft, middle + 1, {kNote.size, false, Align::left, width});
  }
}

// For each side: its name, its row of cells, each position's state.
void SheetLayout::sides(SheetPart& part, const SheetGeometry& at, const SheetRow& row,
                        long index) const {
  for (int side = 0; side < 2; ++side) {
    const Point first = at.cellCentre(index, side, kBits);
    text(part, side == 0 ? "RX" : "TX", G::kSideLeft, first.y - 4.5, kSide);
    // The box is recorded before the check for TX off, so such a channel still shows an empty TX
    // row. For a channel the RX box starts 2 below the row's top and the TX box 16 below; being 12
    // tall, it ends exactly at the pitch of 28.
    part.boxes.push_back({G::kCellsLeft, first.y - at.cellRow() / 2});
    if (side == 1 && row.txOff) continue;  // nothing to fit for a channel that never sends
    for (int bit = kBits; bit >= 1; --bit) {
      // Cells are stored with bit 1 first, so bit 15 is read from index 14.
      part.cells.push_back({row.cells[side][bit - 1], at.cellCentre(index, side, bit)});
    }
  }
}

}  // namespace dmcal::picture
