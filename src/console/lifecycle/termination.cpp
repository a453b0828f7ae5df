#include "console/errors/errors.h"
#include "console/lifecycle/lifecycle.h"
#include "console/lineedit/key_line.h"
#include "console/runtime.h"

namespace dmcal {
namespace {

void waitForAnyKey() {
  writeNewline();
  writeMessage(message::hitAnyKey);
  Platform& host = platform();
  host.present();
  host.shortPause();
  host.flushKeys();
  while (host.waitForKeyOrEvent() != WaitResult::key || !host.keyAvailable()) {
    // A break or pause key pressed here is discarded, as the keyboard handler does on the PC;
    // the request it left must not wake the wait again at once.
    host.events().eventPending.store(0, std::memory_order_relaxed);
  }
  host.takeKey();
  writeNewline();
}

// The screen keeps its contents; a function-key line goes, and the cursor comes back.
void restoreScreen() {
  Runtime& rt = runtime();
  if (rt.keyLineOn) {
    rt.keyLineOn = false;
    platform().screen().blankRow(rt.out.height);
  }
  ScreenGrid& grid = platform().screen();
  grid.cursorRow = rt.out.cursorRow;
  grid.cursorColumn = std::min(rt.out.cursorColumn, rt.out.width);
  grid.cursorShape = CursorShape::terminalDefault;
}

}  // namespace

void terminateRun(int status) {
  Runtime& rt = runtime();
  if (rt.errorCode < message::startupFailures) {
    if (rt.errorCode != 0 && rt.consoleIn && rt.consoleOut) waitForAnyKey();
    if (rt.screenUsed) restoreScreen();
  }
  if (!rt.streamFailed) {
    if (DeviceResult result = platform().flush(); result != 0 && status == 0) {
      failStandardOutput(result);
    }
  }
  throw RunEnded{status};
}

void endProgram() {
  runtime().errorCode = 0;
  terminateRun(0);
}

void stopOnBreak() {
  platform().flushKeys();
  runtime().errorCode = message::breakText;
  writeMessage(message::breakText);
  terminateRun(0);
}

}  // namespace dmcal
