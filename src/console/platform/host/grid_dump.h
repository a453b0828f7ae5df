// A debugging aid for tests that compare what a terminal shows with the program's own cell grid:
// when the environment variable DMCAL_DEBUG_GRID names a file, every present appends one record
// to it. A record is the text line
//   "DMCAL-GRID <rows> <columns> <cursorRow> <cursorColumn> <cursorShape> <frameBytes>\n"
// (cursorShape as CursorShape's number; frameBytes: how many bytes this present sends to the
// terminal) followed by rows x columns triples of bytes (cell byte, attribute, 1 when the cell
// starts a GB2312 pair as written and 0 otherwise), row by row, and a final "\n". Adding up
// frameBytes over the records gives the place in the terminal's byte stream at which it should show
// each grid.
#pragma once

#include <cstddef>

#include "console/platform/screen/screen_grid.h"

namespace dmcal {

// Appends the grid's record when DMCAL_DEBUG_GRID is set; does nothing otherwise.
void dumpGridIfAsked(const ScreenGrid& grid, std::size_t frameBytes);

}  // namespace dmcal
