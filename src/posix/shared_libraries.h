// A shared library loaded at run time by its shared object name, and its functions.
#pragma once

namespace dmcal::posix {

// The library, loaded with its symbols bound at once and kept to itself; nullptr where it cannot
// be loaded (not installed, no memory). It stays loaded to the end of the process.
void* loadLibrary(const char* sharedObjectName);
// The address of `name` in `library`; nullptr where it has none.
void* librarySymbol(void* library, const char* name);

}  // namespace dmcal::posix
