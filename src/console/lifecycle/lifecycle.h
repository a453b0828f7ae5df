// Start-up, the statement hook, and every way a run ends.
#pragma once

#include <atomic>
#include <cstdint>

#include "console/runtime.h"

namespace dmcal {

struct ModuleHeader;
class Platform;
class RunEnding;

// Brings the run-time up on `host` for the module; returns when statement 1 may run.
void startUp(Platform& host, const ModuleHeader& module);

// The part of the statement hook that runs only when something was pressed or written.
void takeStatementEvents();

// The first action of every statement: sends on what the statement before wrote to a redirected
// standard output, takes the keyboard events and stops the run on a break. With nothing pressed
// and nothing written it only loads and tests the pending mark and two flags, inline at the
// statement: no call, no system call, no allocation.
inline void statementHook() {
  const Runtime& rt = runtime();
  if (rt.events->eventPending.load(std::memory_order_relaxed) != 0 || rt.breakPending ||
      rt.streamPending) {
    [[unlikely]] takeStatementEvents();
  }
}
// Takes the pending keyboard events: toggles the printer echo, holds the run while paused, and
// records a break in breakPending for the caller to act on.
void pollKeyEvents();

[[noreturn]] void endProgram();
[[noreturn]] void stopOnBreak();
// The reporter's way to the direct console output and to the end of the run; start-up installs
// it in the run's state.
const RunEnding& runEnding();

// Direct console output: to standard output, redirected or not, byte by byte.
void writeStdByte(std::uint8_t byte);
// CR LF, and the console's cursor to column 1 of the next row of the text window.
void writeNewline();
// The terminal's cursor to column 1 of the row below, as a CR LF would take it, unless it stands
// in column 1 already; the stream gets nothing.
void endDisplayLine();

}  // namespace dmcal
