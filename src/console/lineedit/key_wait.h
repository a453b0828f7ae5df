// The line editor's wait for a key at the keyboard.
#pragma once

#include <optional>

#include "console/platform/keyboard/pc_key.h"

namespace dmcal {

// Takes the next key. While none is there the keyboard events are taken (a pause holds the wait)
// and the cursor shows the mode: an underline for overwrite, a block for insert; it is hidden
// again once the key is taken. No key comes back when a break was taken: the caller stops the run.
std::optional<Key> waitForEditKey(bool insertMode);

}  // namespace dmcal
