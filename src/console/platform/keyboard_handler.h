// The keyboard handler's table: which keys raise break, pause and echo requests, which are
// discarded, and which are passed on to the key buffer. The terminal has no PC event keys; their
// stand-ins are Ctrl+C (as the interrupt signal) for break, Ctrl+S or the Pause key for pause, and
// Ctrl+P for printer echo.
#pragma once

#include "console/platform/keyboard_events.h"
#include "console/platform/pc_key.h"

namespace dmcal {

enum class KeyRole : std::uint8_t {
  ordinary,
  echo,       // Ctrl+P: stands for Ctrl+PrtSc
  pause,      // Ctrl+S or the terminal's Pause key: stands for Ctrl+Num Lock
  interrupt,  // Ctrl+C as the interrupt signal: stands for Ctrl+Break
  lock,       // Ins: discarded while paused, without resuming
};

struct HandledKey {
  bool passOn = false;
  Key key;  // what goes into the key buffer when passOn
};

// Applies the table to one key. `lineOpen`: the line editor is reading keys, so the interrupt
// reaches it as its Ctrl+C byte.
HandledKey handleKey(KeyboardEvents& events, KeyRole role, Key key, bool lineOpen);

// The role a decoded key plays.
KeyRole roleOf(Key key);

}  // namespace dmcal
