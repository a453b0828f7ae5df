// The cheapest bytes that take the terminal's cursor from where the mirror knows it is to where
// the next cell is drawn: an absolute move, a relative one, CR and LF, or, on the same row,
// drawing again the unchanged cells in between; each only where the terminal has it.
#pragma once

#include <string>
#include <string_view>

#include "console/platform/screen/terminal_codes.h"

namespace dmcal {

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

void appendCheapestMove(const TerminalCodes& codes, const CursorMove& move, std::string& out);

}  // namespace dmcal
