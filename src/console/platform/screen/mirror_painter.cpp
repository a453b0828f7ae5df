#include "console/platform/screen/mirror_painter.h"

#include <algorithm>
#include <optional>
#include <string>

namespace dmcal {

namespace {

// Unchanged cells that can be drawn again to step the cursor right; beyond this a move is
// always shorter.
constexpr int kMaxRedrawStep = 8;

bool looksSame(Cell a, Cell b) {
  a.byte = drawnByte(a.byte);
  b.byte = drawnByte(b.byte);
  return a == b;
}
bool isBlank(Cell c) {
  return looksSame(c, Cell{});
}

// ---- The cheapest cursor move ----
// The cheapest bytes that take the terminal's cursor from where the mirror knows it is to where
// the next cell is drawn: an absolute move, a relative one, CR and LF, or, on the same row,
// drawing again the unchanged cells in between; each only where the terminal has it.

struct CursorMove {
  int fromRow = 0;  // 0: where the cursor is is not known (after a pending wrap, a scroll)
  int fromColumn = 0;
  int toRow = 1;
  int toColumn = 1;
  int terminalRows = 1;  // LF is used only above the bottom row, where it cannot scroll
  // Bytes that redraw the cells from fromColumn up to toColumn on the cursor's row exactly as
  // they are shown, when the caller has them; nullptr otherwise.
  const std::string* redraw = nullptr;
};

// The longest run of line feeds tried after a carriage return.
constexpr int kMaxLineFeeds = 4;

// Moves within one row, from a known column; nullopt when the terminal has none.
std::optional<std::string> horizontal(const TerminalCodes& codes, int from, int to) {
  if (from == to) return std::string();
  std::optional<std::string> best;
  std::string relative;
  if (to > from ? codes.cursorRight(to - from, relative) : codes.cursorLeft(from - to, relative)) {
    keepShorter(std::move(relative), best);
  }
  std::string viaCr;
  if (codes.carriageReturn(viaCr) && (to == 1 || codes.cursorRight(to - 1, viaCr))) {
    keepShorter(std::move(viaCr), best);
  }
  std::string absolute;
  if (codes.cursorToColumn(to, absolute)) keepShorter(std::move(absolute), best);
  return best;
}

// To another row from a known position: up or down, then along the row; or CR, then line feeds
// to column 1 of a lower row (never a scroll above the bottom row), then along.
void keepRowChanges(const TerminalCodes& codes, const CursorMove& m,
                    std::optional<std::string>& best) {
  const int rows = m.toRow - m.fromRow;
  std::string vertical;
  const bool moved = rows < 0 ? codes.cursorUp(-rows, vertical) : codes.cursorDown(rows, vertical);
  if (moved) {
    if (std::optional<std::string> h = horizontal(codes, m.fromColumn, m.toColumn)) {
      keepShorter(vertical + *h, best);
    }
  }
  std::string viaLineFeeds;
  if (rows > 0 && rows <= kMaxLineFeeds && m.toRow <= m.terminalRows &&
      codes.carriageReturn(viaLineFeeds)) {
    bool fed = true;
    for (int i = 0; i < rows && fed; ++i) fed = codes.lineFeed(viaLineFeeds);
    if (fed) {
      if (std::optional<std::string> h = horizontal(codes, 1, m.toColumn)) {
        keepShorter(viaLineFeeds + *h, best);
      }
    }
  }
}

void appendCheapestMove(const TerminalCodes& codes, const CursorMove& m, std::string& out) {
  const bool known = m.fromRow > 0 && m.fromColumn > 0;
  if (known && m.fromRow == m.toRow && m.fromColumn == m.toColumn) return;

  std::optional<std::string> best;
  std::string address;
  codes.cursorTo(m.toRow, m.toColumn, address);
  best = std::move(address);
  if (known && m.toRow != m.fromRow) {
    keepRowChanges(codes, m, best);
  } else if (known) {
    if (std::optional<std::string> h = horizontal(codes, m.fromColumn, m.toColumn)) {
      keepShorter(std::move(*h), best);
    }
    if (m.redraw && m.toColumn > m.fromColumn) keepShorter(*m.redraw, best);
  }
  out += *best;
}

}  // namespace

// ---- The painter ----

void layoutRow(const Cell* cells, int columns, CellEncoder& encoder,
               std::vector<std::uint8_t>& widths) {
  widths.assign(static_cast<std::size_t>(columns), 1);
  for (int c = 0; c < columns;) {
    const std::uint8_t lead = cells[c].byte;
    if (cells[c].pairStart && isPairLead(lead) && c + 1 < columns &&
        isPairTrail(cells[c + 1].byte)) {
      if (encoder.pair(lead, cells[c + 1].byte)) {
        widths[static_cast<std::size_t>(c)] = 2;
        widths[static_cast<std::size_t>(c) + 1] = 0;
      }
      c += 2;
    } else {
      ++c;
    }
  }
}

void appendUnit(const Cell* unit, int width, CellEncoder& encoder, std::string& out) {
  if (width == 2) {
    const PairGlyph glyph = *encoder.pair(unit[0].byte, unit[1].byte);
    out += glyph.bytes;
    if (glyph.columns == 1) out.push_back(' ');
  } else {
    out += encoder.single(unit[0].byte);
  }
}

ShownScreen ShownScreen::cleared(int width, int height) {
  ShownScreen s;
  s.width = width;
  s.height = height;
  s.cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Cell{});
  s.row = 1;
  s.column = 1;
  s.attr = kNormalAttr;
  return s;
}

ShownScreen ShownScreen::unknown(int width, int height) {
  ShownScreen s;
  s.width = width;
  s.height = height;
  s.cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                 Cell{kUnknownByte, kUnknownAttr});
  return s;
}

// Everything painting one row may change, so that two ways of painting it can be compared.
struct MirrorPainter::Saved {
  std::size_t outSize;
  int cursorRow, cursorColumn, attr;
  int row;
  std::vector<Cell> rowCells;
};

MirrorPainter::Saved MirrorPainter::save(int row) const {
  const Cell* cells = shown_.rowCells(row);
  return Saved{out_.size(), shown_.row, shown_.column,
               shown_.attr, row,        std::vector<Cell>(cells, cells + shown_.width)};
}

void MirrorPainter::restore(const Saved& saved) {
  out_.resize(saved.outSize);
  shown_.row = saved.cursorRow;
  shown_.column = saved.cursorColumn;
  shown_.attr = saved.attr;
  std::copy(saved.rowCells.begin(), saved.rowCells.end(), shown_.rowCells(saved.row));
}

void MirrorPainter::paintChanges() {
  for (int row = 1; row <= geometry_.rows; ++row) paintRow(row);
}

void MirrorPainter::paintRow(int row) {
  const int columns = geometry_.columns;
  const Cell* want = &grid_.at(row, 1);
  const Cell* have = shown_.rowCells(row);
  layoutRow(want, columns, encoder_, wantWidths_);
  layoutRow(have, columns, encoder_, shownWidths_);

  // A unit is changed when a cell of it looks different, or when the terminal shows that place
  // in another shape: a changed shape always marks the neighbours it cuts into as well.
  std::vector<int> changed;
  for (int c = 0; c < columns; ++c) {
    const int width = wantWidths_[static_cast<std::size_t>(c)];
    if (width == 0) continue;
    bool same = shownWidths_[static_cast<std::size_t>(c)] == width;
    for (int k = c; same && k < c + width; ++k) same = looksSame(want[k], have[k]);
    if (!same) changed.push_back(c);
  }
  if (changed.empty()) return;

  // The blank end of the row may be cheaper to erase than to draw blank by blank. It never
  // starts on the right half of a character the terminal shows.
  int tail = columns;
  while (tail > 0 && isBlank(want[tail - 1])) --tail;
  while (tail < columns && shownWidths_[static_cast<std::size_t>(tail)] == 0) ++tail;
  if (tail >= columns || changed.back() < tail || !codes_.canClearToEndOfLine()) {
    paintUnits(row, changed, columns);
    return;
  }
  Saved saved = save(row);
  paintUnits(row, changed, columns);
  const std::size_t drawn = out_.size() - saved.outSize;
  restore(saved);
  paintUnits(row, changed, tail);
  eraseTail(row, tail);
  if (out_.size() - saved.outSize > drawn) {
    restore(saved);
    paintUnits(row, changed, columns);
  }
}

void MirrorPainter::paintUnits(int row, const std::vector<int>& starts, int below) {
  for (int start : starts) {
    if (start >= below) break;
    paintUnit(row, start);
  }
}

void MirrorPainter::paintUnit(int row, int start) {
  const Cell* want = &grid_.at(row, 1);
  const int width = wantWidths_[static_cast<std::size_t>(start)];
  moveTo(row, start + 1, redrawFrom(row, start + 1));
  setAttribute(want[start].attr);
  appendUnit(want + start, width, encoder_, out_);
  std::copy(want + start, want + start + width, shown_.rowCells(row) + start);
  shown_.column = start + 1 + width;
  // After the terminal's last column the cursor waits in a pending wrap that terminals treat
  // differently; the next move is an absolute one.
  if (start + width >= geometry_.terminalColumns) shown_.row = shown_.column = 0;
}

void MirrorPainter::eraseTail(int row, int start) {
  moveTo(row, start + 1, redrawFrom(row, start + 1));
  setAttribute(kNormalAttr);  // the erase fills with the colours in force
  codes_.clearToEndOfLine(out_);
  Cell* have = shown_.rowCells(row);
  std::fill(have + start, have + geometry_.columns, Cell{});
}

// The bytes that draw again the unchanged single cells between the cursor and toColumn, when
// the cursor stands before them on this row and they are all in the colours in force.
const std::string* MirrorPainter::redrawFrom(int row, int toColumn) {
  const int from = shown_.column;
  if (shown_.row != row || from <= 0 || toColumn <= from || toColumn - from > kMaxRedrawStep) {
    return nullptr;
  }
  const Cell* want = &grid_.at(row, 1);
  redraw_.clear();
  for (int c = from - 1; c < toColumn - 1; ++c) {
    if (wantWidths_[static_cast<std::size_t>(c)] != 1 || want[c].attr != shown_.attr) {
      return nullptr;
    }
    redraw_ += encoder_.single(want[c].byte);
  }
  return &redraw_;
}

void MirrorPainter::moveTo(int row, int column, const std::string* redraw) {
  CursorMove move;
  move.fromRow = shown_.row;
  move.fromColumn = shown_.column;
  move.toRow = row;
  move.toColumn = column;
  move.terminalRows = geometry_.terminalRows;
  move.redraw = redraw;
  appendCheapestMove(codes_, move, out_);
  shown_.row = row;
  shown_.column = column;
}

void MirrorPainter::setAttribute(std::uint8_t attr) {
  if (shown_.attr == attr) return;
  codes_.attribute(attr, out_);
  shown_.attr = attr;
}

bool MirrorPainter::scroll(const ScrollRecord& record) {
  if (record.mixed || record.top < 1 || record.count < 1) return false;
  const int top = record.top;
  const int bottom = std::min(record.bottom, geometry_.rows);
  const int count = record.count;
  if (bottom - top + 1 <= count) return false;  // no row survives: a redraw is no dearer

  const bool wholeScreen = top == 1 && bottom == geometry_.terminalRows;
  if (!codes_.canScrollForward() || (!wholeScreen && !codes_.canScrollRegion())) return false;

  setAttribute(kNormalAttr);  // rows come in blank in the colours in force
  if (!wholeScreen) codes_.scrollRegion(top, bottom, out_);
  codes_.cursorTo(bottom, 1, out_);
  for (int i = 0; i < count; ++i) codes_.lineFeed(out_);
  // A line feed may or may not have gained a CR; and after a change of the scrolling region
  // the cursor stands where the terminal puts it.
  if (!wholeScreen) codes_.wholeScreenRegion(geometry_.terminalRows, out_);
  shown_.row = shown_.column = 0;

  const std::size_t width = static_cast<std::size_t>(shown_.width);
  auto rowBegin = [&](int row) {
    return shown_.cells.begin() + static_cast<std::ptrdiff_t>((row - 1) * width);
  };
  std::copy(rowBegin(top + count), rowBegin(bottom + 1), rowBegin(top));
  std::fill(rowBegin(bottom - count + 1), rowBegin(bottom + 1), Cell{});
  return true;
}

}  // namespace dmcal
