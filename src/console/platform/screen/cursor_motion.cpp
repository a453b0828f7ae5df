/*
 * Builds each possible cursor move as a separate string and appends the shortest to the output.
 * The absolute address is the first candidate, so there is a result even when the terminal offers
 * nothing else. Row changes are built first, and the same-row search then supplies the rest of the
 * move.
 */
#include "console/platform/screen/cursor_motion.h"

#include <optional>

namespace dmcal {

namespace {

// The longest run of line feeds tried after a carriage return.
constexpr int kMaxLineFeeds = 4;

void keepShorter(std::string candidate, std::optional<std::string>& best) {
  // Strictly shorter, so on a tie the earlier candidate stays.
  if (!best || candidate.size() < best->size()) best = std::move(candidate);
}

// Moves within one row, from a known column; nullopt when the terminal has none.
std::optional<std::string> horizontal(const TerminalCodes& codes, int from, int to) {
  // Empty, not nullopt: a row change that already lands in the right column needs no more bytes.
  if (from == to) return std::string();
  std::optional<std::string> best;
  std::string relative;
  if (to > from ? codes.cursorRight(to - from, relative) : codes.cursorLeft(from - to, relative)) {
    keepShorter(std::move(relative), best);
  }
  std::string viaCr;
  // CR leaves the cursor in column 1, so column 5 takes a move right by 4.
  if (codes.carriageReturn(viaCr) && (to == 1 || codes.cursorRight(to - 1, viaCr))) {
    keepShorter(std::move(viaCr), best);
  }
  std::string absolute;
  if (codes.cursorToColumn(to, absolute)) keepShorter(std::move(absolute), best);
  return best;
}

}  // namespace

void appendCheapestMove(const TerminalCodes& codes, const CursorMove& m, std::string& out) {
  const bool known = m.fromRow > 0 && m.fromColumn > 0;
  if (known && m.fromRow == m.toRow && m.fromColumn == m.toColumn) return;

  std::optional<std::string> best;
  std::string address;
  codes.cursorTo(m.toRow, m.toColumn, address);
  best = std::move(address);
  // Every other candidate counts from the starting position, so only the absolute address will do
  // here.
  if (!known) {
    out += *best;
    return;
  }
  const int rows = m.toRow - m.fromRow;
  if (rows == 0) {
    if (std::optional<std::string> h = horizontal(codes, m.fromColumn, m.toColumn)) {
      keepShorter(std::move(*h), best);
    }
    if (m.redraw && m.toColumn > m.fromColumn) keepShorter(*m.redraw, best);
  } else {
    std::string vertical;
    const bool moved =
        rows < 0 ? codes.cursorUp(-rows, vertical) : codes.cursorDown(rows, vertical);
    if (moved) {
      if (std::optional<std::string> h = horizontal(codes, m.fromColumn, m.toColumn)) {
        keepShorter(vertical + *h, best);
      }
    }
    // CR then line feeds: column 1 of a lower row, never a scroll above the bottom row.
    std::string viaLineFeeds;
    if (rows > 0 && rows <= kMaxLineFeeds && m.toRow <= m.terminalRows &&
        codes.carriageReturn(viaLineFeeds)) {
      bool fed = true;
      // A refused line feed drops the whole candidate; its partial bytes never reach out.
      for (int i = 0; i < rows && fed; ++i) fed = codes.lineFeed(viaLineFeeds);
      if (fed) {
        if (std::optional<std::string> h = horizontal(codes, 1, m.toColumn)) {
          keepShorter(viaLineFeeds + *h, best);
        }
      }
    }
  }
  out += *best;
}

}  // namespace dmcal
