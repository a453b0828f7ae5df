// Start-up, the statement hook, and every way a run ends.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "console/runtime.h"

namespace dmcal {

struct ModuleHeader;
class Platform;
class RunEnding;

// ---- Start-up ----

// Brings the run-time up on `host` for the module; returns when statement 1 may run.
void startUp(Platform& host, const ModuleHeader& module);

// The checks start-up makes before the first statement. They are written for a PC's platform
// version and memory layout; this host reports a version and a layout that pass them, so the run
// always goes on, but the checks stay what they are.
struct PlatformVersion {
  std::uint8_t major;
  std::uint8_t minor;
};

// A POSIX host offers every service the run-time asks for, so it reports itself as a platform
// well past both version limits.
inline constexpr PlatformVersion kHostVersion = {5, 0};

// Below major version 2 nothing of the run-time can work: the process ends at once, with nothing
// written and the platform's default status.
void checkUsableVersion(PlatformVersion version);
// Below 2.10 the run stops with the start-up failure "Requires DOS 2.10 or later".
void checkRequiredVersion(PlatformVersion version);

// The run's data area: the static data, the stack right after it, and the string space from the
// top of the stack to the end of the area, which is at most 64 KB from its start.
struct DataArea {
  std::size_t stackTop;
  std::size_t end;
};

inline constexpr std::size_t kDataAreaLimit = 0x10000;
inline constexpr std::size_t kStackSize = 0x800;

constexpr DataArea layOutDataArea(std::size_t staticDataSize) {
  return DataArea{staticDataSize + kStackSize, kDataAreaLimit};
}

// With no room at all for strings the run stops with the start-up failure "Out of memory".
void checkStringSpace(const DataArea& area);

// ---- The statement hook ----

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

// ---- The end of a run ----

[[noreturn]] void endProgram();
// END as the main program's last statement: the same ending as endProgram(), but the status is
// returned to the caller instead of thrown, so that a completed run unwinds no exception (reading
// the frames' unwind tables costs a short batch run a tenth of its instructions).
int endMainProgram();
// The reporter's way to the direct console output and to the end of the run; start-up installs
// it in the run's state.
const RunEnding& runEnding();

// ---- The direct console output ----

// To standard output, redirected or not, byte by byte.
void writeStdByte(std::uint8_t byte);
// CR LF, and the console's cursor to column 1 of the next row of the text window.
void writeNewline();
// The terminal's cursor to column 1 of the row below, as a CR LF would take it, unless it stands
// in column 1 already; the stream gets nothing.
void endDisplayLine();

}  // namespace dmcal
