/*
 * Loops until a key or a break ends the wait; a key already there is returned before a pending
 * break is looked at.
 */
#include "console/lineedit/key_wait.h"

#include "console/lifecycle/lifecycle.h"
#include "console/output/stream_writer.h"
#include "console/runtime.h"

namespace dmcal {

std::optional<Key> waitForEditKey(bool insertMode) {
  Platform& host = platform();
  ScreenGrid& grid = host.screen();
  for (;;) {
    if (host.keyAvailable()) {
      grid.cursorShape = CursorShape::hidden;
      return host.takeKey();
    }
    pollKeyEvents();
    if (runtime().breakPending) {
      // Used up here: left set, it could end the next wait too.
      runtime().breakPending = false;
      grid.cursorShape = CursorShape::hidden;
      return std::nullopt;
    }
    // A key that arrived during the poll is taken without showing the cursor or sleeping.
    if (host.keyAvailable()) continue;
    grid.cursorShape = insertMode ? CursorShape::block : CursorShape::underline;
    settleStream();  // the prompt of a redirected standard output is out while the user types
    host.waitForKeyOrEvent();
  }
}

}  // namespace dmcal
