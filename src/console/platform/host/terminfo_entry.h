// The terminal's own capabilities, read once at start-up from its terminfo entry through the
// terminal library (libtinfo: setupterm, tigetstr, tigetflag, tputs) into plain strings that
// the pure screen and keyboard code use.
#pragma once

#include <vector>

#include "console/platform/keyboard/terminal_keys.h"
#include "console/platform/screen/terminal_codes.h"

namespace dmcal {

struct TerminalEntry {
  TerminalDescription screen;
  std::vector<KeySequence> keys;  // only those that begin with ESC
};

// The entry of `term` (TERM's value; null or empty when TERM is unset) for the terminal on
// `fd`, whose speed decides the padding. When TERM is unset or terminfo does not know it: the
// xterm-compatible description and no entry keys.
TerminalEntry readTerminalEntry(const char* term, int fd);

}  // namespace dmcal
