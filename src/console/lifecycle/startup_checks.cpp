/*
 * Ends the run when the platform version or memory layout falls short, silently for an unusable
 * version and with a report otherwise.
 */
#include "console/lifecycle/startup_checks.h"

#include "console/errors/errors.h"
#include "console/runtime.h"

namespace dmcal {

void checkUsableVersion(PlatformVersion version) {
  if (version.major < 2) throw RunEnded{0};
}

void checkRequiredVersion(PlatformVersion version) {
  // 2.9 stops here; 2.10 and 3.0 pass.
  if (version.major < 2 || (version.major == 2 && version.minor < 10)) {
    raiseError(message::requiresDos210);
  }
}

void checkStringSpace(const DataArea& area) {
  if (area.end < area.stackTop) raiseError(message::startupOutOfMemory);
}

}  // namespace dmcal
