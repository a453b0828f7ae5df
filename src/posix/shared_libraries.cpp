/*
 * Hands loading to dlopen and symbol lookup to dlsym, passing a null answer straight to the
 * caller.
 */
#include "posix/shared_libraries.h"

#include <dlfcn.h>

#include "posix/system_calls.h"

namespace dmcal::posix {

void* loadLibrary(const char* sharedObjectName) {
  return sys::dlopen(sharedObjectName, RTLD_NOW | RTLD_LOCAL);
}

void* librarySymbol(void* library, const char* name) {
  return sys::dlsym(library, name);
}

}  // namespace dmcal::posix
