// What a terminal understands, as plain strings: its terminfo capabilities in terminfo's own
// notation (parameters as %p1 %d ..., padding as $<n>), read once at start-up (host/terminfo_entry)
// or, when TERM is unset or unknown, the xterm-compatible set below. An empty string is a
// capability the terminal does not have. TerminalCodes turns them into bytes.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace dmcal {

struct TerminalDescription {
  std::string name;

  // Cursor movement. Without cursorAddress the terminal is a teletype (see teletype_painter.h).
  std::string cursorAddress;                      // cup (row, column, both from 0)
  std::string cursorHome;                         // home
  std::string columnAddress;                      // hpa (column from 0)
  std::string up, down, right, left;              // cuu cud cuf cub (count)
  std::string upOne, downOne, rightOne, leftOne;  // cuu1 cud1 cuf1 cub1
  std::string carriageReturn;                     // cr
  std::string scrollForward;  // ind: one row down, scrolling at the bottom of the region
  std::string scrollRegion;   // csr (top, bottom, both from 0)
  // The xterm-compatible set's short form of the whole-screen region; a terminfo entry has
  // none and gets csr over all rows.
  std::string wholeScreenRegion;

  // Erasing.
  std::string clearScreen;         // clear: erase everything, cursor home
  std::string clearToEndOfScreen;  // ed
  std::string clearToEndOfLine;    // el

  // Colours and the cursor.
  std::string attributesOff;           // sgr0
  std::string foreground, background;  // setaf setab (ANSI colour number)
  std::string bold, blink;
  std::string cursorInvisible, cursorNormal, cursorVisible;  // civis cnorm cvvis
  std::string setCursorStyle, resetCursorStyle;              // Ss (DECSCUSR number), Se

  std::string audibleBell;  // bel

  // Padding: each $<...> the capabilities hold, with the bytes the terminal library sends for
  // it at this terminal's speed (pad characters; nothing where it needs none).
  std::vector<std::pair<std::string, std::string>> padding;

  // The sequences of an xterm-compatible (ECMA-48) terminal, with default parameters left out.
  static TerminalDescription xtermCompatible();
};

}  // namespace dmcal
