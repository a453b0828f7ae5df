#include "calc/program_run.h"
#include "console/platform/host/posix_platform.h"
#include "picture/picture_launcher.h"
#include "workbench/workbench.h"

namespace {

int run(int argc, char** argv) {
  // An argument names a command-line form (--help and --version among them); without one dmcal
  // is the interactive program.
  if (argc > 1) {
    dmcal::picture::PictureLauncher pictures(argv);
    return dmcal::runWorkbench(argc, argv, pictures);
  }
  return dmcal::runProgram<dmcal::PosixPlatform>();
}

}  // namespace

// Any other ending (no thread for the keyboard, no memory) is caught here, once the terminal has
// been put back by the objects that changed it: never an abort with the terminal raw.
int main(int argc, char** argv) {
  return dmcal::withFailuresReported([&] { return run(argc, argv); });
}
