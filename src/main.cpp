#include "calc/main_program.h"
#include "console/lifecycle/lifecycle.h"
#include "console/platform/host/posix_platform.h"
#include "console/runtime.h"
#include "picture/picture_launcher.h"
#include "workbench/workbench.h"

int main(int argc, char** argv) {
  // An argument names a command-line form (--help and --version among them); without one dmcal
  // is the interactive program.
  if (argc > 1) {
    dmcal::picture::PictureLauncher pictures(argv);
    return dmcal::runWorkbench(argc, argv, pictures);
  }
  dmcal::Runtime state;
  dmcal::RuntimeScope scope(state);
  try {
    dmcal::PosixPlatform host;
    dmcal::startUp(host, dmcal::mainModule());
    return dmcal::runMainProgram();
  } catch (const dmcal::RunEnded& end) {
    return end.status;
  }
}
