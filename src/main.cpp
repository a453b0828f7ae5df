#include <cstdio>
#include <cstring>

#include "calc/main_program.h"
#include "console/lifecycle/lifecycle.h"
#include "console/platform/host/posix_platform.h"
#include "console/runtime.h"
#include "picture/picture_launcher.h"
#include "workbench/workbench.h"

namespace {

constexpr char kVersionText[] =
    "dmcal " DMCAL_VERSION
    "\n"
    "Copyright (c) 2026 the dmcal developers\n"
    "MIT License: free to use, change and redistribute; there is NO WARRANTY.\n";

// --help and --version answer and exit, wherever they stand before "--".
bool answeredOption(int argc, char** argv) {
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(dmcal::kWorkbenchHelp, stdout);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::fputs(kVersionText, stdout);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (answeredOption(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
  // Any other argument names a command-line form; without one dmcal is the interactive program.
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
