/*
 * Draws a board picture from top to bottom on a cairo context: heading, warnings, position
 * numbers, two rows of cells, legend and notes. drawBoard() first builds a BoardGeometry from the
 * content, and the helpers take their places from it. Each vertical position there is computed
 * from the one above, so an extra warning or legend line pushes down whatever follows. Text goes
 * through one TextPen, cell marks through drawCell().
 */
#include "picture/board.h"

#include <string_view>

#include "picture/text_pen.h"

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

// A position's weight, 2^bit steps of 5 kHz, as number and unit: "163.84" "MHz", "640" "kHz".
std::array<std::string, 2> weightOf(int bit) {
  const long kilohertz = 5L << bit;
  if (kilohertz < 1000) return {std::to_string(kilohertz), "kHz"};
  std::string mhz = std::to_string(kilohertz / 1000);
  // Adding 1000 and cutting off the first digit keeps leading zeros: a remainder of 40 gives 1040,
  // then "040". For bit 8, 1280 kHz leaves "280", and without its trailing zero the text becomes
  // 1.28.
  std::string fraction = std::to_string(1000 + kilohertz % 1000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) mhz += "." + fraction;
  return {mhz, "MHz"};
}

void numbers(cairo_t* cr, TextPen& pen, const BoardGeometry& at) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (int bit = kBits; bit >= 1; --bit) {
    const double left = at.cellLeft(bit), top = at.numbersTop();
    pen.draw(std::to_string(bit), left, top, {10, true, Align::centre, kCellWidth});
    const auto weight = weightOf(bit);
    pen.draw(weight[0], left, top + 13, {6.5, false, Align::centre, kCellWidth});
    pen.draw(weight[1], left, top + 22, {6.5, false, Align::centre, kCellWidth});
  }
}

void row(cairo_t* cr, TextPen& pen, const BoardGeometry& at, int side, const BoardSide& cells) {
  const double top = at.rowTop(side);
  cairo_set_source_rgb(cr, 0.96, 0.96, 0.93);  // the board
  cairo_rectangle(cr, at.cellLeft(kBits), top, kBits * kCellWidth, kCellHeight);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  cairo_set_line_width(cr, 0.5);
  // The outlines gather in one path, and the single stroke after the loop draws them over the
  // filled background; the marks come later so that they lie on top.
  for (int bit = kBits; bit >= 1; --bit) {
    cairo_rectangle(cr, at.cellLeft(bit), top, kCellWidth, kCellHeight);
  }
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  pen.draw(cells.name, kMargin, top + kCellHeight / 2 - 8, {13, true});
  for (int bit = kBits; bit >= 1; --bit) {
    drawCell(cr, cells.cells[bit - 1], at.cellCentre(side, bit), 1);
  }
}

void legend(cairo_t* cr, TextPen& pen, const BoardGeometry& at, const BoardContent& content) {
  const double width = (at.width() - 2 * kMargin) / kLegendColumns;
  for (std::size_t i = 0; i < content.legend.size(); ++i) {
    const double left = kMargin + static_cast<double>(i % kLegendColumns) * width;
    const double middle = at.legendTop() + static_cast<double>(i / kLegendColumns) * kLegendHeight +
                          kLegendHeight / 2;
    drawCell(cr, content.legend[i].state, {left + kCellWidth * 0.4, middle}, 0.8);
    cairo_set_source_rgb(cr, 0, 0, 0);
    pen.draw(content.legend[i].text, left + kCellWidth, middle - 6,
             {9.5, false, Align::left, width - kCellWidth});
  }
  double top = at.notesTop();
  for (const std::string& note : content.notes) {
    pen.draw(note, kMargin, top, {9.5});
    top += kNoteHeight;
  }
}

}  // namespace

BoardGeometry::BoardGeometry(const BoardContent& content)
    : warnings_(content.warnings.size()),
      legendLines_((content.legend.size() + kLegendColumns - 1) / kLegendColumns) {
  // Computed in the body because notesTop() reads warnings_ and legendLines_, which must be set by
  // then. The line count rounds up: three entries give (3 + 2 - 1) / 2 = 2 lines.
  height_ = notesTop() + static_cast<double>(content.notes.size()) * kNoteHeight + kMargin;
}

double BoardGeometry::width() const {
  return 2 * kMargin + kSideColumn + kBits * kCellWidth;
}
double BoardGeometry::warningsTop() const {
  return kMargin + kHeadingHeight;
}
double BoardGeometry::numbersTop() const {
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
  // Bit 15 has offset 0 and stands right after the side column; bit 1 is 14 cell widths further
  // right.
  return kMargin + kSideColumn + (kBits - bit) * kCellWidth;
}
Point BoardGeometry::cellCentre(int side, int bit) const {
  return {cellLeft(bit) + kCellWidth / 2, rowTop(side) + kCellHeight / 2};
}

void drawBoard(cairo_t* cr, const BoardContent& content) {
  const BoardGeometry at(content);
  // The whole page is painted white first, since a cairo RGB24 image starts out black.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  TextPen pen(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  pen.draw(content.heading, kMargin, kMargin, {13, true});
  double top = at.warningsTop();
  for (const std::string& warning : content.warnings) {
    drawWarningSign(cr, {kMargin, top}, 1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // The text starts 18 points in, past the 13-point-wide sign, and its width is cut by the same
    // 18 so that the space given ends at the right margin.
    pen.draw(warning, kMargin + 18, top, {9.5, false, Align::left, at.width() - 2 * kMargin - 18});
    top += kWarningHeight;
  }
  numbers(cr, pen, at);
  row(cr, pen, at, 0, content.rx);
  row(cr, pen, at, 1, content.tx);
  legend(cr, pen, at, content);
}

}  // namespace dmcal::picture
