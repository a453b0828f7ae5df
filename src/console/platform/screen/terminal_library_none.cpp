// The terminal library where there is none to load (the browser, whose terminal is xterm.js):
// no entry is read, and TerminalCodes expands the xterm-compatible set's parameters itself.
#include "console/platform/screen/terminal_library.h"

namespace dmcal::terminal_library {

bool available() {
  return false;
}

// Each of these needs available(), which is never true here.
bool setUpTerminal(const char*, int, int*) {
  return false;
}
const char* stringCapability(const char*) {
  return nullptr;
}
int flagCapability(const char*) {
  return -1;
}
void putPadded(const char*, int (*)(int)) {}
const char* expand(const char*, int, int) {
  return nullptr;
}
void releaseTerminal() {}

}  // namespace dmcal::terminal_library
