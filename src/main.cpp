#include "calc/main_program.h"
#include "console/lifecycle/lifecycle.h"
#include "console/platform/posix_platform.h"
#include "console/runtime.h"

int main() {
  dmcal::Runtime state;
  dmcal::RuntimeScope scope(state);
  try {
    dmcal::PosixPlatform host;
    dmcal::startUp(host, dmcal::mainModule());
    dmcal::runMainProgram();
  } catch (const dmcal::RunEnded& end) {
    return end.status;
  }
}
