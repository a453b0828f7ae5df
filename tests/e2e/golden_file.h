// The files beside the end-to-end tests: golden screens and streams in data/.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace dmcal::test {

inline std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

inline std::string golden(const std::string& name) {
  return readFile(std::string(DMCAL_TEST_DATA) + "/" + name);
}

}  // namespace dmcal::test
