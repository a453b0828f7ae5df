#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "console/bytestring.h"
#include "console/errors/errors.h"
#include "console/errors/module_header.h"
#include "console/lifecycle/lifecycle.h"
#include "console/runtime.h"

namespace dmcal {
namespace {

// NO87 turns the coprocessor off; a value that is not blank is shown before the first statement.
void echoNo87() {
  const char* value = std::getenv("NO87");
  if (value == nullptr) return;
  std::string_view text(value);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (!text.empty()) {
    for (char c : text) writeStdByte(static_cast<std::uint8_t>(c));
    writeStdByte(kCR);
    writeStdByte(kLF);
  }
}

// With or without NO87 this host computes with the processor's own binary32 and binary64
// arithmetic, so a unit that refused its rounding cannot be replaced by another one: the run
// stops with the fatal report R6002.
void startArithmeticUnit(bool environmentSet) {
  echoNo87();
  if (!environmentSet) fatalStop(message::floatingPointNotLoaded);
}

// The console's screen state: W and H from the display, the cursor where the display left it,
// moved up into the text window when it stands on the bottom row.
void setUpConsole(Runtime& rt, const ScreenGrid& grid) {
  rt.out.width = grid.width();
  rt.out.height = grid.height();
  rt.out.cursorRow = std::clamp(grid.cursorRow, 1, std::max(grid.height() - 1, 1));
  rt.out.cursorColumn = std::clamp(grid.cursorColumn, 1, grid.width());
  rt.out.streamColumn = 1;
}

}  // namespace

void checkUsableVersion(PlatformVersion version) {
  if (version.major < 2) throw RunEnded{0};
}

void checkRequiredVersion(PlatformVersion version) {
  if (version.major < 2 || (version.major == 2 && version.minor < 10)) {
    raiseError(message::requiresDos210);
  }
}

void checkStringSpace(const DataArea& area) {
  if (area.end < area.stackTop) raiseError(message::startupOutOfMemory);
}

void startUp(Platform& host, const ModuleHeader& module) {
  Runtime& rt = runtime();
  rt.platform = &host;
  rt.events = &host.events();
  rt.module = &module;
  rt.ending = &runEnding();

  checkUsableVersion(kHostVersion);
  const DataArea area = layOutDataArea(sizeof(Runtime));
  // The main program's variables start at 0 through their own initialisers.
  const bool environmentSet = setArithmeticEnvironment();
  startArithmeticUnit(environmentSet);

  // The run-time's own initialisers. The keyboard, break-key and fault handlers belong to the
  // platform, which installs and removes them itself; the module's option word, which asks for
  // the keyboard poll at statement starts, is read by the statement hook.
  checkRequiredVersion(kHostVersion);
  checkStringSpace(area);
  rt.consoleOut = host.stdoutIsConsole();
  rt.consoleIn = host.stdinIsConsole();
  setUpConsole(rt, host.screen());
}

}  // namespace dmcal
