/*
 * Turns the content of one board picture into a Drawing. BoardGeometry first works out the
 * coordinates from how many warnings, legend entries and notes there are, then boardDrawing
 * appends the shapes section by section. The vertical positions form a chain, each computed from
 * the one above it, so a changed height moves all that stands below. The painter draws shapes in
 * the order they were added, so backgrounds must go in before what lies on them.
 */
#include "picture/board_layout.h"

#include <string_view>

namespace dmcal::picture {
namespace {

// The layout in points, top to bottom.
constexpr double kMargin = 24;
constexpr double kHeadingHeight = 24;
constexpr double kWarningHeight = 15;
constexpr double kNumbersHeight = 36;  // the position's number and its weight in two lines
constexpr double kSideColumn = 44;     // "RX", "TX" left of the rows
constexpr double kRowGap = 4;
constexpr double kLegendHeight = 26;  // a line of two entries
constexpr std::size_t kLegendColumns = 2;
constexpr double kNoteHeight = 15;
constexpr int kBits = 15;

constexpr Colour kBlack{0, 0, 0};

// A position's weight, 2^bit steps of 5 kHz, as number and unit: "163.84" "MHz", "640" "kHz".
std::array<std::string, 2> weightOf(int bit) {
  // Bit 1 gives 10 kHz and bit 15 gives 163840 kHz.
  const long kilohertz = 5L << bit;
  if (kilohertz < 1000) return {std::to_string(kilohertz), "kHz"};
  std::string mhz = std::to_string(kilohertz / 1000);
  // Adding 1000 before dropping the first digit pads the remainder to three digits, so 40 would
  // become "040". For bit 15 the remainder 840 becomes "840", then "84" once the trailing zero
  // goes, and the result is "163.84".
  std::string fraction = std::to_string(1000 + kilohertz % 1000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) mhz += "." + fraction;
  return {mhz, "MHz"};
}

// The reference from emplace_back holds only until the vector grows again, so the shape is
// completed before another is added.
void text(std::vector<Shape>& shapes, std::string_view words, Point topLeft, TextStyle style) {
  Shape& shape = shapes.emplace_back();
  shape.kind = ShapeKind::text;
  shape.paint = {kBlack, true, 1, {}};
  shape.points = {topLeft};
  shape.text = words;
  shape.style = style;
}

void rectangle(std::vector<Shape>& shapes, Point topLeft, Point size, Paint paint) {
  shapes.push_back({ShapeKind::rectangle, std::move(paint), {topLeft, size}, 0, {}, {}});
}

void numbers(Drawing& drawing, const BoardGeometry& at) {
  // The last group is still the unnamed one that boardDrawing opened, so these texts join it.
  std::vector<Shape>& shapes = drawing.group();
  for (int bit = kBits; bit >= 1; --bit) {
    const double left = at.cellLeft(bit), top = at.numbersTop();
    text(shapes, std::to_string(bit), {left, top}, {10, true, Align::centre, kCellWidth});
    const auto weight = weightOf(bit);
    text(shapes, weight[0], {left, top + 13}, {6.5, false, Align::centre, kCellWidth});
    text(shapes, weight[1], {left, top + 22}, {6.5, false, Align::centre, kCellWidth});
  }
}

// Adds the board's base, the cell outlines and the row's name to the unnamed group, then one named
// group per position.
void row(Drawing& drawing, const BoardGeometry& at, int side, const BoardSide& cells) {
  const double top = at.rowTop(side);
  // This reference points into drawing.groups, which may reallocate when a group is added, so it
  // must not be used once the named groups below begin.
  std::vector<Shape>& board = drawing.group();
  rectangle(board, {at.cellLeft(kBits), top}, {kBits * kCellWidth, kCellHeight},
            {{0.96, 0.96, 0.93}, true, 1, {}});
  for (int bit = kBits; bit >= 1; --bit) {
    rectangle(board, {at.cellLeft(bit), top}, {kCellWidth, kCellHeight},
              {{0.6, 0.6, 0.6}, false, 0.5, {}});
  }
  text(board, cells.name, {kMargin, top + kCellHeight / 2 - 8}, {13, true});
  for (int bit = kBits; bit >= 1; --bit) {
    // The cells are stored with bit 1 first, so bit 15 reads cells[14]. Each name differs from the
    // last one, which makes group() open a new group.
    addCell(drawing.group(cells.name + " " + std::to_string(bit)), cells.cells[bit - 1],
            at.cellCentre(side, bit), 1);
  }
}

void legend(Drawing& drawing, const BoardGeometry& at, const BoardContent& content) {
  std::vector<Shape>& shapes = drawing.group();
  // With a board 692 points wide, each column gets (692 - 48) / 2 = 322 points.
  const double width = (at.width() - 2 * kMargin) / kLegendColumns;
  for (std::size_t i = 0; i < content.legend.size(); ++i) {
    const double left = kMargin + static_cast<double>(i % kLegendColumns) * width;
    const double middle = at.legendTop() + static_cast<double>(i / kLegendColumns) * kLegendHeight +
                          kLegendHeight / 2;
    // At scale 0.8 a cell is 32 points wide, so a centre 16 points in puts its left edge at the
    // column's start and leaves 8 points before the text.
    addCell(shapes, content.legend[i].state, {left + kCellWidth * 0.4, middle}, 0.8);
    text(shapes, content.legend[i].text, {left + kCellWidth, middle - 6},
         {9.5, false, Align::left, width - kCellWidth});
  }
  double top = at.notesTop();
  for (const std::string& note : content.notes) {
    text(shapes, note, {kMargin, top}, {9.5});
    top += kNoteHeight;
  }
}

}  // namespace

BoardGeometry::BoardGeometry(const BoardContent& content)
    : warnings_(content.warnings.size()),
      legendLines_((content.legend.size() + kLegendColumns - 1) / kLegendColumns) {
  // notesTop() reads warnings_ and legendLines_, so the height can only be computed once both are
  // set.
  height_ = notesTop() + static_cast<double>(content.notes.size()) * kNoteHeight + kMargin;
}

double BoardGeometry::width() const {
  // 48 + 44 + 15 * 40 = 692 points, whatever the content.
  return 2 * kMargin + kSideColumn + kBits * kCellWidth;
}
double BoardGeometry::warningsTop() const {
  return kMargin + kHeadingHeight;
}
double BoardGeometry::numbersTop() const {
  // Without warnings this is 48 + 6 = 54; each warning pushes it down by 15.
  return warningsTop() + static_cast<double>(warnings_) * kWarningHeight + 6;
}
double BoardGeometry::rowTop(int side) const {
  return numbersTop() + kNumbersHeight + side * (kCellHeight + kRowGap);
}
double BoardGeometry::legendTop() const {
  return rowTop(1) + kCellHeight + 12;
}
double BoardGeometry::notesTop() const {
  return legendTop() + static_cast<double>(legendLines_) * kLegendHeight + 4;
}
double BoardGeometry::cellLeft(int bit) const {
  // Bit 15 is leftmost at 68 and bit 1 starts at 628, so the row ends at 668, one margin short of
  // the width.
  return kMargin + kSideColumn + (kBits - bit) * kCellWidth;
}
Point BoardGeometry::cellCentre(int side, int bit) const {
  return {cellLeft(bit) + kCellWidth / 2, rowTop(side) + kCellHeight / 2};
}

Drawing boardDrawing(const BoardContent& content) {
  const BoardGeometry at(content);
  Drawing drawing;
  drawing.width = at.width();
  drawing.height = at.height();
  std::vector<Shape>& shapes = drawing.group();
  // The white page comes first, under everything else; an RGB24 image starts out black.
  rectangle(shapes, {0, 0}, {drawing.width, drawing.height}, {{1, 1, 1}, true, 1, {}});
  text(shapes, content.heading, {kMargin, kMargin}, {13, true});
  double top = at.warningsTop();
  for (const std::string& warning : content.warnings) {
    addWarningSign(shapes, {kMargin, top}, 1);
    text(shapes, warning, {kMargin + 18, top},
         {9.5, false, Align::left, at.width() - 2 * kMargin - 18});
    top += kWarningHeight;
  }
  numbers(drawing, at);
  row(drawing, at, 0, content.rx);
  row(drawing, at, 1, content.tx);
  legend(drawing, at, content);
  return drawing;
}

}  // namespace dmcal::picture
