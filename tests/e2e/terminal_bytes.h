// What may reach the terminal: printable text and the control sequences of the terminal's
// terminfo entry that the program uses (terminal_mirror.h), each with its parameters inside the
// terminal's size, read through the terminal library here; for a terminal without cursor
// addressing only CR, LF, BS and BEL. For a TERM that terminfo does not know: CR, LF, BEL and
// the program's xterm-compatible set. The one question, once: which cursor shape the terminal
// shows. Nothing else: no other control byte, no other query, no unknown sequence; on a UTF-8
// terminal the text is valid UTF-8 without C1 controls.
#pragma once

#include <string>
#include <string_view>

namespace dmcal::test {

// What the program may ask the terminal at start-up, where it can set cursor shapes: the shape
// the terminal shows (DECRQSS for DECSCUSR), then the device attributes, which every terminal
// answers.
inline constexpr std::string_view kCursorShapeQuestion =
    "\x1bP$q q\x1b\\"
    "\x1b[c";

// "" when every byte of `log` keeps the rules for a terminal of rows x columns.
std::string checkTerminalBytes(const std::string& log, int rows, int columns, bool utf8,
                               const std::string& term = "xterm-256color");

}  // namespace dmcal::test
