// The keys that are the run's events on a terminal, as the tests type them: Ctrl+P for the
// printer echo, Ctrl+S for the pause.
#pragma once

#include "console/platform/keyboard/pc_key.h"

namespace dmcal::test {

inline constexpr Key kCtrlP = Key::character(0x10);
inline constexpr Key kCtrlS = Key::character(0x13);

}  // namespace dmcal::test
