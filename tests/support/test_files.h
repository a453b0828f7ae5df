// Reading the files tests compare with: golden screens and streams in the test data directory,
// and files a run has written.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace dmcal::test {

// The whole file as bytes; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// A file of the test data directory (found through DMCAL_TEST_DATA, never the source's path,
// which a build may map elsewhere).
inline std::string golden(const std::string& name) {
  return readFile(std::string(DMCAL_TEST_DATA) + "/" + name);
}

#ifdef DMCAL_BINARY
// True when the program under test carries the sanitizers' run-time, which needs descriptors and
// memory of its own and cannot run under Valgrind.
inline bool sanitizerBuild() {
  return readFile(DMCAL_BINARY).find("__asan_init") != std::string::npos;
}
#endif

}  // namespace dmcal::test
