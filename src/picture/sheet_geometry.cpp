#include "picture/sheet_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dmcal::picture {
namespace {

// Page sizes in points.
constexpr double kA4Width = 595.276, kA4Height = 841.89;
constexpr double kLetterWidth = 612, kLetterHeight = 792;

// Down: the title and the first column heads above the first row; the legend and the page number
// below the last; the column heads repeated on an image.
constexpr double kFirstRow = 72;
constexpr double kHeadsAbove = 14;  // from the heads' top to the row under them
constexpr double kBand = 18;        // the repeated heads, between two rows
constexpr double kBelowRows = 64;

// A channel: its RX and TX rows of cells, 2 points apart. A radio of a plan: its label line,
// then the two rows of cells as tall as the board's at half size, and a gap to the next radio.
struct RowShape {
  double pitch, cellRow, firstCells, sideGap;
};
constexpr RowShape kChannel{28, 12, 2, 2};
constexpr RowShape kRadio{64, kCellHeight* SheetGeometry::kCellScale, 12, 2};

const RowShape& shapeOf(SheetKind kind) {
  return kind == SheetKind::plan ? kRadio : kChannel;
}

// cairo's largest image, in pixels either way, and the most pixels a list's image may take
// (128 MiB in memory).
constexpr double kLargestSide = 32767;
constexpr double kLargestImage = 1 << 25;

}  // namespace

SheetGeometry::SheetGeometry(double width, double height, SheetKind kind)
    : width_(width), height_(height), kind_(kind), band_(std::numeric_limits<long>::max()) {
  band_ = rowsPerPage();
}

SheetGeometry SheetGeometry::paper(workbench::Paper paper, SheetKind kind) {
  return paper == workbench::Paper::letter ? SheetGeometry(kLetterWidth, kLetterHeight, kind)
                                           : SheetGeometry(kA4Width, kA4Height, kind);
}

SheetGeometry SheetGeometry::image(long rows, SheetKind kind) {
  SheetGeometry image = paper(workbench::Paper::a4, kind);
  image.height_ = (rows == 0 ? kFirstRow : image.rowTop(rows - 1) + image.rowPitch()) + kBelowRows;
  return image;
}

long SheetGeometry::imageRows(double scale, SheetKind kind) {
  const double widthPixels = std::ceil(kA4Width * scale);
  const double heightPixels = std::min(kLargestSide, std::floor(kLargestImage / widthPixels));
  // At most as many as fit without the repeated heads; each line of heads takes a little more.
  auto rows = static_cast<long>(
      std::max(0.0, (heightPixels / scale - kFirstRow - kBelowRows) / shapeOf(kind).pitch));
  while (rows > 0 && std::ceil(image(rows, kind).height() * scale) > heightPixels) --rows;
  return rows;
}

double SheetGeometry::rowPitch() const {
  return shapeOf(kind_).pitch;
}

double SheetGeometry::cellRow() const {
  return shapeOf(kind_).cellRow;
}

long SheetGeometry::rowsPerPage() const {
  return static_cast<long>((height_ - kFirstRow - kBelowRows) / rowPitch());
}

double SheetGeometry::rowTop(long row) const {
  return kFirstRow + static_cast<double>(row) * rowPitch() +
         static_cast<double>(row / band_) * kBand;
}

double SheetGeometry::headsTop(long row) const {
  return rowTop(row) - kHeadsAbove;
}

double SheetGeometry::belowRows() const {
  return height_ - kBelowRows;
}

double SheetGeometry::cellLeft(int bit) const {
  return kCellsLeft + (15 - bit) * kSheetCell;
}

Point SheetGeometry::cellCentre(long row, int side, int bit) const {
  const RowShape& shape = shapeOf(kind_);
  return {
      cellLeft(bit) + kSheetCell / 2,
      rowTop(row) + shape.firstCells + side * (shape.cellRow + shape.sideGap) + shape.cellRow / 2};
}

}  // namespace dmcal::picture
