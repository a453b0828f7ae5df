// The console run-time's state for the whole run: the one instance the program owns. Everything
// the console operations share lives here, so that no other module keeps state of its own.
#pragma once

#include <cstdint>

#include "console/platform/platform.h"

namespace dmcal {

// Only pointed to here: the module header's layout and the way a run ends belong to the error
// reporter.
struct ModuleHeader;
class RunEnding;

struct OutputState {
  int width = 80;   // W
  int height = 25;  // H; rows 1..H-1 form the text window
  int cursorRow = 1;
  int cursorColumn = 1;  // width + 1: the row is full and a wrap is pending
  int streamColumn = 1;
  bool lineOpen = false;  // the line editor is showing a line: control bytes are shown as glyphs
  bool drawingKeyLine = false;
};

struct InputState {
  float kept[1] = {};
  int keptCount = 0;
  int readPosition = 0;
};

struct Runtime {
  Platform* platform = nullptr;
  // The platform's request flags, reached without a virtual call: the statement hook tests them
  // before every statement.
  KeyboardEvents* events = nullptr;
  OutputState out;
  InputState input;
  bool consoleIn = false;
  bool consoleOut = false;
  bool printerEcho = false;
  bool keyLineOn = false;
  bool breakPending = false;
  bool paused = false;
  bool screenUsed = false;
  std::uint16_t errorCode = 0;
  // The main program's current code position: the return position of the action running now.
  std::uint16_t faultOffset = 0;
  const ModuleHeader* module = nullptr;
  const RunEnding* ending = nullptr;  // installed by start-up before anything can be raised
  bool streamFailed = false;          // standard output failed: nothing more is written to it
  // Bytes of a redirected standard output that have not reached the system yet, and the code
  // position of the action that wrote the first of them: every pending byte belongs to the
  // statement running then, since the statement hook sends them on before the next one starts.
  bool streamPending = false;
  std::uint16_t streamOffset = 0;
};

// Status of a run ended because standard output's reader has gone.
inline constexpr int kPipeClosedStatus = 141;

namespace detail {
extern Runtime* currentRuntime;
}  // namespace detail

// The run's state. Installed once by start-up (or by a test fixture).
inline Runtime& runtime() {
  return *detail::currentRuntime;
}
inline Platform& platform() {
  return *detail::currentRuntime->platform;
}

// Makes `state` the run's state for the lifetime of the scope; used by start-up and by tests.
class RuntimeScope {
 public:
  explicit RuntimeScope(Runtime& state);
  ~RuntimeScope();
  RuntimeScope(const RuntimeScope&) = delete;
  RuntimeScope& operator=(const RuntimeScope&) = delete;

 private:
  Runtime* previous_;
};

// Thrown by termination so that the process ends by returning from main, with every RAII guard
// (terminal settings, keyboard thread) undone on the way.
struct RunEnded {
  int status;
};

}  // namespace dmcal
