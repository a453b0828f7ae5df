// The function-key line on the bottom row, outside the text window.
#pragma once

namespace dmcal {

// Draws the key line on row H when it is on, blanks row H when it is off.
void drawKeyLine();

}  // namespace dmcal
