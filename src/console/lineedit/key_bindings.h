// Which action a byte or a PC key stands for while a line is edited.
#pragma once

#include <cstdint>

#include "console/lineedit/edit_action.h"
#include "console/platform/keyboard/pc_key.h"

namespace dmcal {

// A byte read from a redirected standard input.
Action byteAction(std::uint8_t byte);
// A key taken from the keyboard: a character byte, or a key without one.
Action keyAction(Key key);

}  // namespace dmcal
