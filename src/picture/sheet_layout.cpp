#include "picture/sheet_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "picture/board_content.h"
#include "workbench/channel_text.h"

namespace dmcal::picture {
namespace {

// Page sizes in points.
constexpr double kA4Width = 595.276, kA4Height = 841.89;
constexpr double kLetterWidth = 612, kLetterHeight = 792;

// Across: margin, label (after a warning sign), RX MHz, TX MHz, the side ("RX", "TX"), the cells.
constexpr double kMargin = 36;
constexpr double kLabelLeft = kMargin, kLabelWidth = 96, kSignWidth = 11;
constexpr double kRxLeft = kLabelLeft + kLabelWidth, kNumberWidth = 50;
constexpr double kTxLeft = kRxLeft + kNumberWidth;
constexpr double kSideLeft = kTxLeft + kNumberWidth, kSideWidth = 14;
constexpr double kCellsLeft = kSideLeft + kSideWidth;
constexpr double kSheetCell = SheetGeometry::kCellBox;
constexpr double kCellRow = SheetGeometry::kCellRow;
// Down: the header above the first row, the legend and page number below the last.
constexpr double kFirstRow = 72;
constexpr double kBelowRows = 64;
constexpr int kBits = 15;

// cairo's largest image, in pixels either way, and the most pixels a list's image may take
// (128 MiB in memory).
constexpr double kLargestSide = 32767;
constexpr double kLargestImage = 1 << 25;

const TextStyle kTitle{11, true};
const TextStyle kHead{7, true};
const TextStyle kText{8.5};
const TextStyle kSide{6.5, true};

constexpr Colour kBlack{0, 0, 0};

void text(SheetPart& part, std::string words, Point topLeft, TextStyle style) {
  Shape& shape = part.shapes.emplace_back();
  shape.kind = ShapeKind::text;
  shape.paint = {kBlack, true, 1, {}};
  shape.points = {topLeft};
  shape.text = std::move(words);
  shape.style = style;
}

void rectangle(SheetPart& part, Point topLeft, Point size, Paint paint) {
  part.shapes.push_back({ShapeKind::rectangle, std::move(paint), {topLeft, size}, 0, {}, {}});
}

}  // namespace

SheetGeometry SheetGeometry::paper(workbench::Paper paper) {
  return paper == workbench::Paper::letter ? SheetGeometry(kLetterWidth, kLetterHeight)
                                           : SheetGeometry(kA4Width, kA4Height);
}

SheetGeometry SheetGeometry::image(long rows) {
  return {kA4Width, kFirstRow + static_cast<double>(rows) * kRowPitch + kBelowRows};
}

long SheetGeometry::imageRows(double scale) {
  const double widthPixels = std::ceil(kA4Width * scale);
  const double heightPixels = std::min(kLargestSide, std::floor(kLargestImage / widthPixels));
  const double rows = (heightPixels / scale - kFirstRow - kBelowRows) / kRowPitch;
  return rows > 0 ? static_cast<long>(rows) : 0;
}

long SheetGeometry::rowsPerPage() const {
  return static_cast<long>((height_ - kFirstRow - kBelowRows) / kRowPitch);
}

double SheetGeometry::rowTop(long row) const {
  return kFirstRow + static_cast<double>(row) * kRowPitch;
}

double SheetGeometry::cellLeft(int bit) const {
  return kCellsLeft + (kBits - bit) * kSheetCell;
}

Point SheetGeometry::cellCentre(long row, int side, int bit) const {
  const double gap = (kRowPitch - 2 * kCellRow) / 2;  // above RX, and between RX and TX
  return {cellLeft(bit) + kSheetCell / 2,
          rowTop(row) + gap + side * (kCellRow + gap) + kCellRow / 2};
}

SheetRow sheetRow(const workbench::ChannelInput& channel, std::string label, bool txOff) {
  const DiodeResult& result = channel.result;
  return {std::move(label),
          workbench::screenNumber(result.rx.heading),
          txOff ? "off" : workbench::screenNumber(result.tx.heading),
          result.rx.pattern,
          result.tx.pattern,
          !channel.warnings.empty(),
          txOff};
}

std::string sheetTitle(const std::string& name) {
  return "Diode positions of the channels in " + name;
}

void addSheetHead(SheetPart& part, const SheetGeometry& at, const std::string& title) {
  text(part, title, {kMargin, kMargin - 6},
       {kTitle.size, true, Align::left, at.width() - 2 * kMargin});
  const double heads = kFirstRow - 14;
  text(part, "label", {kLabelLeft + kSignWidth, heads}, kHead);
  text(part, "RX MHz", {kRxLeft, heads}, kHead);
  text(part, "TX MHz", {kTxLeft, heads}, kHead);
  for (int bit = kBits; bit >= 1; --bit) {
    text(part, std::to_string(bit), {at.cellLeft(bit), heads},
         {kHead.size, true, Align::centre, kSheetCell});
  }
}

void addSheetFoot(SheetPart& part, const SheetGeometry& at, long page) {
  const double top = at.height() - kBelowRows + 14;
  addCell(part.shapes, CellState::diode, {kMargin + 8, top + 5}, 0.6);
  text(part, "fit a diode (bit 0)", {kMargin + 22, top}, kText);
  addCell(part.shapes, CellState::open, {kMargin + 138, top + 5}, 0.6);
  text(part, "leave open (bit 1)", {kMargin + 152, top}, kText);
  addWarningSign(part.shapes, {kMargin + 254, top}, 0.8);
  text(part, "warned: off the 5 kHz raster or beyond the 15 bits", {kMargin + 268, top}, kText);
  if (page > 0) {
    text(part, "page " + std::to_string(page), {kMargin, top + 16},
         {kText.size, false, Align::right, at.width() - 2 * kMargin});
  }
}

void addSheetRow(SheetPart& part, const SheetGeometry& at, const SheetRow& row, long index) {
  const double top = at.rowTop(index);
  if (index % 2 == 1) {  // every other row shaded, to follow a row across
    rectangle(part, {kMargin, top}, {at.cellLeft(0) - kMargin, SheetGeometry::kRowPitch},
              {{0.95, 0.95, 0.95}, true, 1, {}});
  }
  if (row.warned) addWarningSign(part.shapes, {kLabelLeft, top + 9}, 0.7);
  const double line = top + (SheetGeometry::kRowPitch - 11) / 2;
  text(part, row.label, {kLabelLeft + kSignWidth, line},
       {kText.size, false, Align::left, kLabelWidth - kSignWidth - 3});
  text(part, row.rx, {kRxLeft, line}, {kText.size, false, Align::left, kNumberWidth - 3});
  text(part, row.tx, {kTxLeft, line}, {kText.size, false, Align::left, kNumberWidth - 3});
  const std::array<CellState, 15> sides[2] = {patternCells(row.rxPattern),
                                              patternCells(row.txPattern)};
  for (int side = 0; side < 2; ++side) {
    const Point first = at.cellCentre(index, side, kBits);
    text(part, side == 0 ? "RX" : "TX", {kSideLeft, first.y - 4.5}, kSide);
    rectangle(part, {at.cellLeft(kBits), first.y - kCellRow / 2}, {kBits * kSheetCell, kCellRow},
              {{0.7, 0.7, 0.7}, false, 0.4, {}});
    if (side == 1 && row.txOff) continue;  // nothing to fit for a channel that never sends
    for (int bit = kBits; bit >= 1; --bit) {
      part.cells.push_back({sides[side][bit - 1], at.cellCentre(index, side, bit)});
    }
  }
}

}  // namespace dmcal::picture
