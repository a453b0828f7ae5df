// The specified program's whole run on a platform, from start-up to its end, as the native
// entry point and the browser page both run it.
#pragma once

#include "calc/main_program.h"
#include "console/lifecycle/lifecycle.h"
#include "console/runtime.h"

namespace dmcal {

// Makes the platform (`Host`, default-constructed) inside the run, so that its guards are undone
// on every way out, and returns the process status: the completed run's, or the one a break or
// a report ended it with.
template <typename Host>
int runProgram() {
  Runtime state;
  RuntimeScope scope(state);
  try {
    Host host;
    startUp(host, mainModule());
    return runMainProgram();
  } catch (const RunEnded& end) {
    return end.status;
  }
}

}  // namespace dmcal
