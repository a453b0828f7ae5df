// A run-time on the in-memory platform, for tests that drive console operations or the whole
// main program directly: the run-time state installed for the fixture's scope, start-up done
// at once (given console options) or on demand, after the test has set the console flags, the
// input and the keys.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "calc/main_program.h"
#include "console/errors/module_header.h"
#include "console/input/numeric_input.h"
#include "console/lifecycle/lifecycle.h"
#include "console/lineedit/line_editor.h"
#include "console/runtime.h"
#include "support/memory_platform.h"

namespace dmcal::test {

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

struct ConsoleOptions {
  bool consoleIn = true;
  bool consoleOut = true;
  int width = 80;
  int height = 25;
};

// `Host` is the in-memory platform or a test's variant of it.
template <typename Host = MemoryPlatform>
class ConsoleOf {
 public:
  // Not started: start() or run() once the test has set the platform up.
  ConsoleOf() = default;
  // Started at once on a platform of these flags and size.
  explicit ConsoleOf(ConsoleOptions options) : platform(options.width, options.height) {
    platform.consoleIn = options.consoleIn;
    platform.consoleOut = options.consoleOut;
    start();
  }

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
    int completed = kNotEnded;
    const int thrown = statusOf([&] { completed = runMainProgram(); });
    return thrown == kNotEnded ? completed : thrown;
  }

  // The bytes of one screen row, trailing blanks removed.
  std::string row(int number) {
    std::string bytes;
    for (int column = 1; column <= platform.screen().width(); ++column)
      bytes += static_cast<char>(platform.screen().at(number, column).byte);
    return bytes.substr(0, bytes.find_last_not_of(' ') + 1);
  }

  // Puts the output cursor somewhere, as earlier output would have left it.
  void cursorAt(int row, int column) {
    state.out.cursorRow = row;
    state.out.cursorColumn = column;
  }

  Host platform;
  Runtime state;

 private:
  RuntimeScope scope_{state};
};

using Console = ConsoleOf<>;

// The text of an edited line.
inline std::string lineText(const EditedLine& line) {
  return std::string(reinterpret_cast<const char*>(line.text), line.length);
}

// The input list of one Single number.
inline constexpr InputItemList kOneSingle = {{0x02, 0x00}, 0x00, {kInputTypeSingle}};

// Runs the line editor until the run ends (a break or an error); the status it ended with.
inline int editUntilRunEnds() {
  const int status = statusOf([] { editLine(); });
  if (status == kNotEnded) ADD_FAILURE() << "the run did not end";
  return status;
}

}  // namespace dmcal::test
