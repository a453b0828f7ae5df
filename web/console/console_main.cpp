// The program itself in the browser page: the specified console run, with the page's terminal
// as its screen and keyboard (BrowserPlatform). One run a module instance; the page makes a new
// instance to run it again.
#include <emscripten.h>

#include "calc/program_run.h"
#include "console/platform/browser/browser_platform.h"

// The run, from start-up to its end; returns the process status the native program would exit
// with. It yields to the page at every wait, so the page calls it asynchronously.
extern "C" EMSCRIPTEN_KEEPALIVE int dmcal_console_run() {
  return dmcal::runProgram<dmcal::BrowserPlatform>();
}
