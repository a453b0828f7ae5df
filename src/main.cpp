#include <cstdio>
#include <cstring>

#include "calc/main_program.h"
#include "console/lifecycle/lifecycle.h"
#include "console/platform/host/posix_platform.h"
#include "console/runtime.h"

namespace {

constexpr char kUsage[] =
    "Usage: dmcal [--help | --version]\n"
    "Asks for the receive and transmit frequencies in MHz and prints the diode pattern\n"
    "of both codes, bit 15 down to bit 1 (1: open, 0: diode).\n"
    "Keys: Ctrl+C break, Ctrl+S pause, Ctrl+P printer echo, Ctrl+T function-key line.\n"
    "Redirected input: one line per frequency, each ended by CR.\n"
    "Environment: DMCAL_PRINTER names the printer file.\n";

constexpr char kVersionText[] =
    "dmcal " DMCAL_VERSION
    "\n"
    "Copyright (c) 2026 the dmcal developers\n"
    "MIT License: free to use, change and redistribute; there is NO WARRANTY.\n";

// --help and --version answer and exit; every other argument is ignored.
bool answeredOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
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
