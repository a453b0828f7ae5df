// Everything a key can do to the line being edited, named once, and which action a byte or a PC
// key stands for while a line is edited. The key tables bind bytes and PC keys to the actions;
// the editor performs them.
#pragma once

#include <cstdint>

#include "console/platform/keyboard/pc_key.h"

namespace dmcal {

enum class Action : std::uint8_t {
  drop,        // nothing at all, no sound
  enterByte,   // the key's byte goes into the text (through the pending group)
  ringBell,    // refused: the bell, nothing else
  finishLine,  // Enter
  breakLine,   // Ctrl+C
  endInsert,   // the LF byte: nothing but insert mode off
  moveLeft,
  moveRight,
  moveHome,
  moveEnd,
  moveWordLeft,
  moveWordRight,
  eraseToEnd,
  eraseLine,
  deleteForward,   // Del
  deleteBackward,  // Backspace
  enterTab,
  toggleInsert,
  toggleKeyLine,
};

// The movements and erasures go back to overwrite before they act; the byte entries, the
// deletions, tab and the toggles keep the mode.
constexpr bool endsInsertMode(Action action) {
  switch (action) {
    case Action::finishLine:
    case Action::breakLine:
    case Action::endInsert:
    case Action::moveLeft:
    case Action::moveRight:
    case Action::moveHome:
    case Action::moveEnd:
    case Action::moveWordLeft:
    case Action::moveWordRight:
    case Action::eraseToEnd:
    case Action::eraseLine:
      return true;
    default:
      return false;
  }
}

// A byte read from a redirected standard input.
Action byteAction(std::uint8_t byte);
// A key taken from the keyboard: a character byte, or a key without one.
Action keyAction(Key key);

}  // namespace dmcal
