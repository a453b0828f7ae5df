// A run on the in-memory platform: the run-time state installed for the test's scope and
// start-up done on demand, after the test has set the console flags, the input and the keys.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "calc/main_program.h"
#include "console/errors/module_header.h"
#include "console/lifecycle/lifecycle.h"
#include "console/runtime.h"
#include "support/memory_platform.h"

namespace dmcal::runtime_testing {

inline constexpr int kNotEnded = -1;

// The status the run ended with inside `action`, or kNotEnded.
inline int statusOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunEnded& end) {
    return end.status;
  }
  return kNotEnded;
}

class RuntimeFixture {
 public:
  MemoryPlatform platform;
  Runtime state;

  // Standard input and output redirected: the program reads `input` and writes a byte stream.
  void redirect(std::string input) {
    platform.consoleIn = false;
    platform.consoleOut = false;
    platform.stdinBytes = std::move(input);
  }

  void start(const ModuleHeader& module = mainModule()) {
    ASSERT_EQ(statusOf([&] { startUp(platform, module); }), kNotEnded);
  }

  // Start-up and the whole main program; the status it ended with.
  int run() {
    start();
    return statusOf([] { runMainProgram(); });
  }

  // Row `row` of the screen as bytes, trailing blanks removed.
  std::string row(int row) {
    const ScreenGrid& grid = platform.screen();
    std::string bytes;
    for (int column = 1; column <= grid.width(); ++column) {
      bytes += static_cast<char>(grid.at(row, column).byte);
    }
    return bytes.substr(0, bytes.find_last_not_of(' ') + 1);
  }

 private:
  RuntimeScope scope_{state};
};

// The report's address, "XXXX:XXXX" after " at address ", replaced by that mask so that reports
// compare byte for byte; `offset` receives the offset's value.
inline std::string maskAddress(std::string text, unsigned* offset = nullptr) {
  static constexpr std::string_view kAt = " at address ";
  const std::size_t at = text.find(kAt);
  if (at == std::string::npos || at + kAt.size() + 9 > text.size()) return text;
  const std::size_t start = at + kAt.size();
  const std::string address = text.substr(start, 9);
  for (std::size_t i = 0; i < address.size(); ++i) {
    const bool upperHex =
        (address[i] >= '0' && address[i] <= '9') || (address[i] >= 'A' && address[i] <= 'F');
    if (i == 4 ? address[i] != ':' : !upperHex) return text;
  }
  if (offset != nullptr)
    *offset = static_cast<unsigned>(std::stoul(address.substr(5), nullptr, 16));
  return text.replace(start, 9, "XXXX:XXXX");
}

}  // namespace dmcal::runtime_testing
