#include "console/platform/screen/cursor_motion.h"

#include "console/platform/screen/terminal_codes.h"

namespace dmcal {

namespace {

// Moves within one row, from a known column.
std::string horizontal(int from, int to) {
  std::string best;
  if (from == to) return best;
  if (to > from) {
    codes::appendCursorRight(to - from, best);
  } else {
    codes::appendCursorLeft(from - to, best);
  }
  std::string viaCr(1, '\r');
  if (to > 1) codes::appendCursorRight(to - 1, viaCr);
  if (viaCr.size() < best.size()) best = viaCr;
  std::string absolute;
  codes::appendCursorToColumn(to, absolute);
  if (absolute.size() < best.size()) best = absolute;
  return best;
}

void keepShorter(std::string candidate, std::string& best) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

}  // namespace

void appendCheapestMove(const CursorMove& m, std::string& out) {
  const bool known = m.fromRow > 0 && m.fromColumn > 0;
  if (known && m.fromRow == m.toRow && m.fromColumn == m.toColumn) return;

  std::string best;
  codes::appendCursorTo(m.toRow, m.toColumn, best);
  if (!known) {
    out += best;
    return;
  }
  const int rows = m.toRow - m.fromRow;
  if (rows == 0) {
    keepShorter(horizontal(m.fromColumn, m.toColumn), best);
    if (m.redraw && m.toColumn > m.fromColumn) keepShorter(*m.redraw, best);
  } else {
    std::string vertical;
    if (rows < 0) {
      codes::appendCursorUp(-rows, vertical);
    } else {
      codes::appendCursorDown(rows, vertical);
    }
    vertical.append(horizontal(m.fromColumn, m.toColumn));
    keepShorter(std::move(vertical), best);
    // CR then LFs: column 1 of a lower row whether or not the line discipline adds CR to LF.
    if (rows > 0 && rows <= 4 && m.toRow <= m.terminalRows) {
      std::string viaLineFeeds(1, '\r');
      viaLineFeeds.append(static_cast<std::size_t>(rows), '\n');
      viaLineFeeds.append(horizontal(1, m.toColumn));
      keepShorter(std::move(viaLineFeeds), best);
    }
  }
  out += best;
}

}  // namespace dmcal
