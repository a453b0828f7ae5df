#include <algorithm>

#include "console/errors/module_header.h"
#include "console/lifecycle/arithmetic_unit.h"
#include "console/lifecycle/lifecycle.h"
#include "console/lifecycle/startup_checks.h"
#include "console/runtime.h"

namespace dmcal {
namespace {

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

void startUp(Platform& host, const ModuleHeader& module) {
  Runtime& rt = runtime();
  rt.platform = &host;
  rt.events = &host.events();
  rt.module = &module;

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
