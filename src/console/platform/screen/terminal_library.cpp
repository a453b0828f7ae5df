#include "console/platform/screen/terminal_library.h"

#include "posix/shared_libraries.h"

// Last: the terminal library's header defines a macro for every capability's long name. It is
// included for the functions' types only; their addresses come from the loaded library.
#include <term.h>

namespace dmcal::terminal_library {
namespace {

struct Functions {
  decltype(&::setupterm) setupterm = nullptr;
  decltype(&::tigetstr) tigetstr = nullptr;
  decltype(&::tigetflag) tigetflag = nullptr;
  decltype(&::tputs) tputs = nullptr;
  decltype(&::tiparm) tiparm = nullptr;
  decltype(&::set_curterm) set_curterm = nullptr;
  decltype(&::del_curterm) del_curterm = nullptr;
  bool loaded = false;
};

template <typename F>
bool find(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(posix::librarySymbol(library, name));
  return function != nullptr;
}

Functions load() {
  Functions f;
  // The library stays loaded to the end of the process: nothing is gained by unloading it.
  void* library = posix::loadLibrary(DMCAL_TINFO_SONAME);
  if (library == nullptr) return f;
  f.loaded = find(library, "setupterm", f.setupterm) && find(library, "tigetstr", f.tigetstr) &&
             find(library, "tigetflag", f.tigetflag) && find(library, "tputs", f.tputs) &&
             find(library, "tiparm", f.tiparm) && find(library, "set_curterm", f.set_curterm) &&
             find(library, "del_curterm", f.del_curterm);
  return f;
}

// Loaded once, on first use; a function-local static is initialised thread-safely.
const Functions& functions() {
  static const Functions f = load();
  return f;
}

}  // namespace

bool available() {
  return functions().loaded;
}

bool setUpTerminal(const char* term, int fd, int* status) {
  return functions().setupterm(term, fd, status) == 0;  // OK
}

const char* stringCapability(const char* name) {
  return functions().tigetstr(name);
}

int flagCapability(const char* name) {
  return functions().tigetflag(name);
}

void putPadded(const char* text, int (*putByte)(int)) {
  functions().tputs(text, 1, putByte);
}

const char* expand(const char* capability, int p1, int p2) {
  return functions().tiparm(capability, p1, p2);
}

void releaseTerminal() {
  const Functions& f = functions();
  f.del_curterm(f.set_curterm(nullptr));
}

}  // namespace dmcal::terminal_library
