#include <algorithm>

#include "console/errors/errors.h"
#include "console/lifecycle/lifecycle.h"
#include "console/runtime.h"

namespace dmcal {
namespace {

// Requests made while the run is ending are of no use any more; dropping them keeps the key
// wait from seeing the same event again and again. A pause the keyboard has put in force goes
// with its request: the next key ends the wait instead of resuming.
void dropEvents(KeyboardEvents& events) {
  events.paused.store(false, std::memory_order_release);
  events.eventPending.store(0, std::memory_order_relaxed);
  events.echoRequest.store(0, std::memory_order_relaxed);
  events.pauseRequest.store(0, std::memory_order_relaxed);
  events.breakRequest.store(0, std::memory_order_relaxed);
}

// One key, read without echo and without a break check: Ctrl+C, the terminal's break key, is
// taken as the key like any other, as the line editor takes it.
void readOneKey(Platform& host) {
  host.setLineOpen(true);
  for (;;) {
    if (host.keyAvailable()) break;
    if (host.waitForKeyOrEvent() == WaitResult::event) dropEvents(host.events());
  }
  host.takeKey();
  host.setLineOpen(false);
}

// After a report on the console: the message, a short pause so that a key still held at the
// error is let go, then a fresh key: whatever was typed ahead is discarded first.
void waitForAnyKey() {
  Platform& host = platform();
  writeNewline();
  writeMessage(message::hitAnyKey);
  host.present();
  host.shortPause();
  host.flushKeys();
  readOneKey(host);
  writeNewline();
}

// The screen keeps its contents; a function-key line goes, and the cursor comes back in the
// terminal's own shape at the start of the row below the last text, so that the shell's prompt
// never covers it. The terminal's cursor is where the last text ended, whichever road wrote it:
// the direct output moves it on as a teletype does (across its wraps too), where the console's
// tracked cursor stays behind.
void restoreScreen() {
  Runtime& rt = runtime();
  ScreenGrid& grid = platform().screen();
  if (rt.keyLineOn) {
    rt.keyLineOn = false;
    grid.blankRow(rt.out.height);
  }
  endDisplayLine();
  grid.cursorShape = CursorShape::terminalDefault;
}

// Everything written reaches standard output before the process ends. A stream that fails now
// still gets its report (after a run-time error report too, whose status is already 1), except
// after the fatal form, whose status says more.
void flushOutput(int status) {
  Runtime& rt = runtime();
  if (rt.streamFailed) return;
  rt.streamPending = false;
  const DeviceResult result = platform().flush();
  if (result != 0 && status != kFatalStatus) failStandardOutput(result);
}

// Before the run ends: the key wait and the restores, then the last flush. The terminal settings
// and the keyboard go back as the platform unwinds from main.
class LifecycleEnding final : public RunEnding {
 public:
  void writeStdByte(std::uint8_t byte) const override { dmcal::writeStdByte(byte); }
  void writeNewline() const override { dmcal::writeNewline(); }
  void finish(int status) const override {
    const Runtime& rt = runtime();
    // A start-up failure skips the key wait and the restores: the run-time may not be set up.
    if (rt.errorCode < message::startupFailures) {
      if (rt.errorCode != 0 && rt.consoleIn && rt.consoleOut) waitForAnyKey();
      if (rt.screenUsed) restoreScreen();
    }
    flushOutput(status);
  }
};

}  // namespace

const RunEnding& runEnding() {
  static constexpr LifecycleEnding kEnding;
  return kEnding;
}

void endProgram() {
  runtime().errorCode = 0;
  terminateRun(0);
}

int endMainProgram() {
  Runtime& rt = runtime();
  rt.errorCode = 0;
  rt.ending->finish(0);
  return 0;
}

}  // namespace dmcal
