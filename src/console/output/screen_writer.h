// The screen side of console output: cells, the cursor with its pending wrap, the text window,
// and the function-key line on the bottom row, outside the text window.
#pragma once

#include <cstdint>

namespace dmcal {

// Puts one byte at the cursor with the normal attribute, wrapping first when a wrap is pending.
void screenPutByte(std::uint8_t byte);
// The end of line on the screen: column 1, then down one row or scroll the text window.
void screenNewLine();
// Blanks the text window rows 1..H-1.
void screenBlankWindow();
// The terminal's cursor follows the console's output position.
void syncDisplayCursor();
// Draws the key line on row H when it is on, blanks row H when it is off.
void drawKeyLine();

}  // namespace dmcal
