#include "console/platform/screen/teletype_painter.h"

#include <algorithm>
#include <optional>

namespace dmcal {

namespace {

bool sameGlyph(Cell a, Cell b) {
  return drawnByte(a.byte) == drawnByte(b.byte);
}

bool sameRow(const std::vector<Cell>& a, const std::vector<Cell>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameGlyph);
}

// Columns up to the last non-blank cell.
int usedColumns(const std::vector<Cell>& cells) {
  int used = static_cast<int>(cells.size());
  while (used > 0 && sameGlyph(cells[static_cast<std::size_t>(used) - 1], Cell{})) --used;
  return used;
}

}  // namespace

std::vector<Cell> TeletypePainter::rowOf(const ScreenGrid& grid, int row, int columns) {
  const Cell* first = &grid.at(row, 1);
  return Row(first, first + columns);
}

bool TeletypePainter::wouldLose(const ScreenGrid& grid, const MirrorGeometry& geometry, int top,
                                int bottom) const {
  const bool known = columns_ == geometry.columns &&
                     static_cast<int>(printed_.size()) == grid.height() && lineRow_ > 0;
  const int last = std::min({bottom, grid.height(), std::max(grid.cursorRow, 1)});
  for (int row = std::max(top, 1); row <= last; ++row) {
    const Row cells = rowOf(grid, row, geometry.columns);
    if (usedColumns(cells) == 0) continue;
    // What the log holds for the row: nothing below the open line.
    if (!known || row > lineRow_) return true;
    const Row& shown = row == lineRow_ ? line_ : printed_[static_cast<std::size_t>(row) - 1];
    Row padded = shown;
    padded.resize(cells.size());
    if (!sameRow(cells, padded)) return true;
  }
  return false;
}

void TeletypePainter::render(const ScreenGrid& grid, const MirrorGeometry& geometry,
                             const ScrollRecord& scroll, CellEncoder& encoder, std::string& out) {
  encoder_ = &encoder;
  // Every row of the grid is printed in its turn, however few the terminal shows at once; a
  // row is cut to the terminal's width.
  const int rows = grid.height();
  if (columns_ != geometry.columns || static_cast<int>(printed_.size()) != rows) {
    columns_ = geometry.columns;
    printed_.assign(static_cast<std::size_t>(rows), Row());
    line_.clear();
    lineRow_ = 0;
  }
  if (restart_ && lineRow_ > 0) finishLine(out);
  restart_ = false;
  followScroll(scroll, out);

  const int target = std::clamp(grid.cursorRow, 1, rows);
  if (lineRow_ == 0) {
    printRows(grid, 1, target, out);
  } else {
    // The first row above the open line (and the cursor) that no longer shows what was printed.
    std::optional<int> changed;
    for (int row = 1; row < std::min(lineRow_, target) && !changed; ++row) {
      if (!sameRow(rowOf(grid, row), printed_[static_cast<std::size_t>(row) - 1])) changed = row;
    }
    if (changed || target < lineRow_) {
      finishLine(out, LineEnd::unlessEmpty);
      printRows(grid, changed ? *changed : target, target, out);
    } else if (target > lineRow_) {
      updateLine(grid, 0, out);
      finishLine(out);
      printRows(grid, lineRow_ + 1, target, out);
    }
  }
  openLine(target);
  updateLine(grid, std::clamp(grid.cursorColumn, 1, columns_ + 1), out);
  encoder_ = nullptr;
}

// Rows that scrolled up are the same printed rows one place higher. An open line that left the
// range at the top is finished; printing goes on at the range's top.
void TeletypePainter::followScroll(const ScrollRecord& scroll, std::string& out) {
  if (scroll.mixed || scroll.top < 1 || scroll.count < 1) return;
  const int top = scroll.top;
  const int bottom = std::min(scroll.bottom, static_cast<int>(printed_.size()));
  const int count = scroll.count;
  for (int row = top; row <= bottom; ++row) {
    Row& to = printed_[static_cast<std::size_t>(row) - 1];
    to = row + count <= bottom ? std::move(printed_[static_cast<std::size_t>(row + count) - 1])
                               : Row();
  }
  if (lineRow_ < top || lineRow_ > bottom) return;
  lineRow_ -= count;
  if (lineRow_ >= top) return;
  out += "\r\n";  // what it showed is no longer in the grid; the rows below follow
  line_.clear();
  column_ = 1;
  lineRow_ = top;
}

void TeletypePainter::printRows(const ScreenGrid& grid, int from, int to, std::string& out) {
  for (int row = from; row < to; ++row) {
    Row cells = rowOf(grid, row);
    appendCells(cells, 1, usedColumns(cells) + 1, out);
    out += "\r\n";
    printed_[static_cast<std::size_t>(row) - 1] = std::move(cells);
  }
}

// The terminal's cursor stands on the open line already (at its start after finishLine).
void TeletypePainter::openLine(int row) {
  lineRow_ = row;
}

// Ends the open line as it is shown; the terminal's cursor goes to the start of a new one. Where
// printing goes on from a row above (the screen was cleared), an open line that shows nothing
// is that new line already: the row was left empty, not left behind.
void TeletypePainter::finishLine(std::string& out, LineEnd end) {
  const bool empty = usedColumns(line_) == 0 && column_ == 1;
  if (end == LineEnd::always || !empty) out += "\r\n";
  Row& printed = printed_[static_cast<std::size_t>(lineRow_) - 1];
  printed = std::move(line_);
  printed.resize(static_cast<std::size_t>(columns_));
  line_.clear();
  column_ = 1;
}

// Brings the open line to its grid row, then puts the terminal's cursor at `cursorColumn`
// (0: leaves it after the text).
void TeletypePainter::updateLine(const ScreenGrid& grid, int cursorColumn, std::string& out) {
  Row want = rowOf(grid, lineRow_);
  const int wantEnd = std::max(usedColumns(want), std::min(cursorColumn - 1, columns_));
  want.resize(static_cast<std::size_t>(wantEnd));
  const int shownEnd = static_cast<int>(line_.size());
  const int end = std::max(wantEnd, shownEnd);

  // Blanks past either end compare as blanks.
  auto at = [](const Row& cells, int i) {
    return i < static_cast<int>(cells.size()) ? cells[static_cast<std::size_t>(i)] : Cell{};
  };
  int first = 0;
  while (first < end && sameGlyph(at(want, first), at(line_, first))) ++first;
  if (first < end) {
    // A GB2312 pair is written whole: start at the left half of one that the change cuts.
    Row padded = want;
    padded.resize(static_cast<std::size_t>(columns_));
    layoutRow(padded.data(), columns_, *encoder_, widths_);
    while (first > 0 && widths_[static_cast<std::size_t>(first)] == 0) --first;
    Row shown = line_;
    shown.resize(static_cast<std::size_t>(columns_));
    std::vector<std::uint8_t> shownWidths;
    layoutRow(shown.data(), columns_, *encoder_, shownWidths);
    while (first > 0 && shownWidths[static_cast<std::size_t>(first)] == 0) --first;

    moveAlongLine(first + 1, out);
    Row written = want;
    written.resize(static_cast<std::size_t>(end));  // blanks over what has gone
    appendCells(written, first + 1, end + 1, out);
    line_ = std::move(written);
    column_ = end + 1;
  }
  if (cursorColumn > 0) moveAlongLine(cursorColumn, out);
}

// Back by BS, or by CR and the cells before; forward by writing the shown cells again. After
// the last column (column_ past it) the terminal waits to wrap there, and BS takes it to the
// column before the last.
void TeletypePainter::moveAlongLine(int toColumn, std::string& out) {
  if (toColumn < column_) {
    std::string viaCr = "\r";
    appendCells(line_, 1, toColumn, viaCr);
    std::string viaBs;
    int from = column_;
    if (from > columns_ && columns_ > 1) {
      viaBs = "\b";
      from = columns_ - 1;
      appendCells(line_, from, toColumn, viaBs);  // when going to the last column itself
    }
    if (toColumn < from) viaBs.append(static_cast<std::size_t>(from - toColumn), '\b');
    out += viaCr.size() < viaBs.size() ? viaCr : viaBs;
  } else if (toColumn > column_) {
    Row shown = line_;
    shown.resize(static_cast<std::size_t>(toColumn - 1));
    appendCells(shown, column_, toColumn, out);
    if (static_cast<int>(line_.size()) < toColumn - 1) line_ = std::move(shown);
  }
  column_ = toColumn;
}

// The cells of columns from..to-1; they start and end on whole units.
void TeletypePainter::appendCells(const Row& cells, int from, int to, std::string& out) {
  if (to <= from) return;
  Row padded = cells;
  padded.resize(static_cast<std::size_t>(std::max(columns_, to - 1)));
  std::vector<std::uint8_t> widths;
  layoutRow(padded.data(), static_cast<int>(padded.size()), *encoder_, widths);
  for (int c = from - 1; c < to - 1; ++c) {
    const int width = widths[static_cast<std::size_t>(c)];
    if (width == 0) continue;
    if (width == 2 && c + 1 >= to - 1) {
      out += encoder_->single(padded[static_cast<std::size_t>(c)].byte);  // half kept apart
      continue;
    }
    appendUnit(&padded[static_cast<std::size_t>(c)], width, *encoder_, out);
  }
}

}  // namespace dmcal
