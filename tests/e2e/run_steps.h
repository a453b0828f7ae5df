// Steps that interactive runs of the program share: a UTF-8 terminal, waiting for the RX prompt,
// and answering the final key wait.
#pragma once

#include <optional>

#include "pty_session.h"

namespace dmcal::test {

inline PtyOptions utf8Terminal(int rows = 25, int columns = 80) {
  PtyOptions options;
  options.path = DMCAL_BINARY;
  options.env = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
  options.rows = rows;
  options.columns = columns;
  return options;
}

// The RX prompt's "? " is up and the line editor waits on row 12.
inline bool atRxPrompt(PtySession& run) {
  return run.waitFor([](const PtySession& s) {
    return s.rowText(12) == "?" && s.cursorRow() == 12 && s.cursorColumn() == 3;
  });
}

// The key wait discards what was typed during its short pause, so keys go on until one is taken.
inline std::optional<ExitStatus> pressKeysUntilExit(PtySession& run) {
  for (int i = 0; i < 100; ++i) {
    run.send("x");
    if (auto status = run.waitExit(std::chrono::milliseconds(100))) return status;
  }
  return std::nullopt;
}

}  // namespace dmcal::test
