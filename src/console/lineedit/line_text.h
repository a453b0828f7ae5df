// The line being edited and the editing actions on it. An action changes only the text, the
// editing cursor and the mode, and marks the first position whose byte changed; the line view
// draws the change afterwards.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>

#include "console/lineedit/key_bindings.h"
#include "console/lineedit/line_editor.h"

namespace dmcal {

// No byte of the text has changed since the view last showed it.
inline constexpr int kUnchanged = INT_MAX;

struct LineText {
  EditedLine line;               // the bytes, with the NUL right after them
  int cursor = 0;                // editing position, 0..length
  bool insert = false;           // off: typed bytes overwrite
  int changedFrom = kUnchanged;  // first position the view must write again

  int length() const { return line.length; }
  void markChanged(int position) { changedFrom = std::min(changedFrom, position); }
};

// Each returns false when the action is refused; the editor then rings the bell.
bool enterBytes(LineText& text, std::span<const std::uint8_t> bytes);
bool moveLeft(LineText& text);
bool moveRight(LineText& text);
bool moveHome(LineText& text);
bool moveEnd(LineText& text);
bool moveWordLeft(LineText& text);
bool moveWordRight(LineText& text);
bool eraseToEnd(LineText& text);
bool eraseLine(LineText& text);
bool deleteForward(LineText& text);
bool deleteBackward(LineText& text);
bool enterTab(LineText& text);
bool toggleInsert(LineText& text);

// Performs one of the actions above (any other action changes nothing).
bool applyEdit(Action action, LineText& text);

}  // namespace dmcal
