// Everything a key can do to the line being edited, named once. The key tables bind bytes and PC
// keys to these; the editor performs them.
#pragma once

#include <cstdint>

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

}  // namespace dmcal
