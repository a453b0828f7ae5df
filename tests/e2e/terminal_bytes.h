// What may reach the terminal: printable text, CR, LF, BEL, and the control sequences of the
// program's own list (terminal_mirror.h), each with its parameters inside the terminal's size.
// Nothing else: no other control byte, no query, no unknown sequence; on a UTF-8 terminal the
// text is valid UTF-8 without C1 controls.
#pragma once

#include <string>

namespace dmcal::test {

// "" when every byte of `log` keeps the rules for a terminal of rows x columns.
std::string checkTerminalBytes(const std::string& log, int rows, int columns, bool utf8);

}  // namespace dmcal::test
