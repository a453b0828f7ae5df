// A run-time brought up on the in-memory platform, for tests that drive console operations
// directly. The platform's flags are set before start-up reads them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "calc/main_program.h"
#include "console/lifecycle/lifecycle.h"
#include "console/lineedit/line_editor.h"
#include "console/runtime.h"
#include "support/memory_platform.h"

namespace dmcal {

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
  explicit ConsoleOf(ConsoleOptions options = {})
      : host(options.width, options.height), scope_(state) {
    host.consoleIn = options.consoleIn;
    host.consoleOut = options.consoleOut;
    startUp(host, mainModule());
  }

  // The bytes of one screen row, trailing blanks removed.
  std::string row(int number) {
    std::string bytes;
    for (int column = 1; column <= host.screen().width(); ++column)
      bytes += static_cast<char>(host.screen().at(number, column).byte);
    return bytes.substr(0, bytes.find_last_not_of(' ') + 1);
  }

  // Puts the output cursor somewhere, as earlier output would have left it.
  void cursorAt(int row, int column) {
    state.out.cursorRow = row;
    state.out.cursorColumn = column;
  }

  Host host;
  Runtime state;

 private:
  RuntimeScope scope_;
};

using Console = ConsoleOf<>;

// Runs the line editor until the run ends (a break or an error); the status it ended with.
inline int editUntilRunEnds() {
  try {
    editLine();
  } catch (const RunEnded& end) {
    return end.status;
  }
  ADD_FAILURE() << "the run did not end";
  return -1;
}

}  // namespace dmcal
