// The user's cursor comes back as it was. The emulated terminal (libvterm, which answers DECRQSS
// for the cursor shape and the device attributes request as xterm does) is left with a shape of
// the user's own before the run, and asked for it again after the run, as a user would ask.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "pty_session.h"
#include "support/scratch_directory.h"
#include "terminal_bytes.h"

namespace dmcal::test {
namespace {

constexpr std::string_view kAskShape = "\x1bP$q q\x1b\\";

std::string shapeAnswer(int decscusr) {
  return "\x1bP1$r" + std::to_string(decscusr) + " q\x1b\\";
}

std::string setShape(int decscusr) {
  return "\x1b[" + std::to_string(decscusr) + " q";
}

PtyOptions shapeRun(const std::string& term, int userShape,
                    PtyOptions::Answers answers = PtyOptions::Answers::all) {
  PtyOptions options;
  options.path = DMCAL_BINARY;
  options.env = {{"LC_ALL", "C.UTF-8"}, {"TERM", term}};
  options.terminalSetup = setShape(userShape);
  options.answers = answers;
  return options;
}

bool waitsOnLine(PtySession& run, const std::string& typed = "") {
  return run.waitFor([&](const PtySession& s) {
    const std::string row = s.rowText(s.cursorRow());
    return row == "? " + typed || (typed.empty() && row == "?" && s.cursorColumn() == 3);
  });
}

// The last DECSCUSR in `log` ("" where there is none).
std::string lastShapeSequence(const std::string& log) {
  const std::size_t end = log.rfind(" q");
  if (end == std::string::npos) return {};
  const std::size_t start = log.rfind("\x1b[", end);
  return start == std::string::npos ? std::string() : log.substr(start, end + 2 - start);
}

// The run's whole input, each line at its prompt; the run ends with status 0.
void runToTheEnd(PtySession& run) {
  ASSERT_TRUE(waitsOnLine(run));
  run.send("145\r");
  ASSERT_TRUE(waitsOnLine(run));
  run.send("145.6\r");
  const auto status = run.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(0));
}

std::string resultRow(int row) {
  std::ifstream file(std::string(DMCAL_TEST_DATA) + "/result_145_145.6.txt");
  std::string line;
  for (int i = 0; i < row && std::getline(file, line); ++i) {
  }
  return line;
}

// Underline, steady and blinking bars, a blinking underline and a blinking block, under the
// entries that set shapes (xterm's cnorm would stop a blink; tmux's and the xterm-compatible set
// would not), ended at the last line and by SIGTERM at the line editor: the terminal shows the
// shape it had, blink included, and the run's last shape sequence is that one.
TEST(CursorShape, TheUsersShapeComesBackExactly) {
  struct Case {
    const char* term;
    int shape;
  };
  const Case cases[] = {{"xterm-256color", 4},
                        {"xterm-256color", 6},
                        {"xterm-256color", 5},
                        {"", 3},
                        {"tmux-256color", 1}};
  for (const Case& c : cases) {
    for (const bool bySignal : {false, true}) {
      SCOPED_TRACE(std::string("TERM=") + c.term + ", shape " + std::to_string(c.shape) +
                   (bySignal ? ", SIGTERM" : ""));
      PtySession run(shapeRun(c.term, c.shape));
      if (bySignal) {
        ASSERT_TRUE(waitsOnLine(run));
        run.signal(SIGTERM);
        const auto status = run.waitExit();
        ASSERT_TRUE(status);
        EXPECT_EQ(*status, ExitStatus::bySignal(SIGTERM));
      } else {
        runToTheEnd(run);
      }
      EXPECT_NE(run.rawLog().find(setShape(4)), std::string::npos) << "the editor set its own";
      EXPECT_EQ(lastShapeSequence(run.rawLog()), setShape(c.shape));
      EXPECT_EQ(run.askTerminal(kAskShape), shapeAnswer(c.shape));
      EXPECT_TRUE(run.cursorVisible());
    }
  }
}

// Ctrl+Z at the line editor: the shell gets the user's shape while the run is stopped, and the
// run sets its own again once it is back.
TEST(CursorShape, ASuspendedRunLeavesTheUsersShapeToTheShell) {
  PtySession run(shapeRun("xterm-256color", 6));
  ASSERT_TRUE(waitsOnLine(run));
  run.send("\x1A");
  ASSERT_TRUE(run.waitStopped());
  // The stop handler's restore, written before the stop, is read.
  ASSERT_TRUE(run.waitFor([](const PtySession& s) {
    return s.cursorShape() == VTERM_PROP_CURSORSHAPE_BAR_LEFT && !s.screen().cursorBlinking();
  }));
  EXPECT_EQ(run.askTerminal(kAskShape), shapeAnswer(6));
  const std::size_t stopped = run.bytesReceived();
  run.foreground();
  ASSERT_TRUE(run.waitFor([stopped](const PtySession& s) {
    return s.rawLog().find(setShape(4), stopped) != std::string::npos;
  }));
  runToTheEnd(run);
  EXPECT_EQ(run.askTerminal(kAskShape), shapeAnswer(6));
}

// A terminal that answers the device attributes but not DECRQSS, and one that answers nothing:
// the run goes on (at once, or after its short wait), and ends with the entry's Se (xterm's is the
// steady block) or, for the xterm-compatible set, DECSCUSR's default.
TEST(CursorShape, WithoutAnAnswerTheEntrysResetEndsTheRun) {
  struct Case {
    const char* term;
    PtyOptions::Answers answers;
    std::string atEnd;
  };
  const Case cases[] = {
      {"xterm-256color", PtyOptions::Answers::noControlStrings, "\x1b[2 q"},
      {"", PtyOptions::Answers::noControlStrings, "\x1b[0 q"},
      {"xterm-256color", PtyOptions::Answers::held, "\x1b[2 q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("TERM=") + c.term +
                 (c.answers == PtyOptions::Answers::held ? ", no answer" : ", only DA"));
    PtySession run(shapeRun(c.term, 4, c.answers));
    runToTheEnd(run);
    EXPECT_EQ(lastShapeSequence(run.rawLog()), c.atEnd);
    EXPECT_EQ(checkTerminalBytes(run.rawLog(), 25, 80, true, c.term), "");
  }
}

// A run whose standard input is a file never shows the line editor: it asks nothing, sets no
// shape, and shows the cursor again at the end of its report without touching its blink.
TEST(CursorShape, ARunThatNeverSetsAShapeAsksNothingAndSendsNone) {
  const std::string input = tempDir() + "dmcal_cursor_shape_input_" + std::to_string(getpid());
  std::ofstream(input, std::ios::binary) << "145\n145.6\n";
  PtyOptions options = shapeRun("xterm-256color", 3);
  options.stdinFile = input;
  PtySession run(options);
  const auto status = run.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(1));  // its input ends before its second line
  EXPECT_NE(run.screenText().find("Input past end"), std::string::npos);
  EXPECT_EQ(run.rawLog().find(kCursorShapeQuestion), std::string::npos);
  EXPECT_EQ(lastShapeSequence(run.rawLog()), "");
  EXPECT_EQ(run.askTerminal(kAskShape), shapeAnswer(3));
  EXPECT_TRUE(run.cursorVisible());
}

// Keys typed while the answers are on their way, before the program starts, or answers that come
// only once the program has stopped waiting for them: every key is taken, in order, and no
// answer is taken for keys.
TEST(CursorShape, KeysTypedAroundTheAnswersAreKept) {
  enum class When { typedBeforeTheAnswers, typedBeforeTheRun, answersLate };
  // Several rounds: the keys and the answers meet the program's reads in different ways.
  for (int round = 0; round < 5; ++round) {
    for (When when : {When::typedBeforeTheAnswers, When::typedBeforeTheRun, When::answersLate}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(when)) + ", round " + std::to_string(round));
      PtyOptions options = shapeRun(
          "xterm-256color", 6,
          when == When::typedBeforeTheRun ? PtyOptions::Answers::all : PtyOptions::Answers::held);
      if (when == When::typedBeforeTheRun) options.typedBefore = "145\r";
      PtySession run(options);
      switch (when) {
        case When::typedBeforeTheAnswers:
          ASSERT_TRUE(run.waitFor([](const PtySession& s) {
            return s.rawLog().find(kCursorShapeQuestion) != std::string::npos;
          }));
          run.send("145\r");
          run.releaseAnswers();
          break;
        case When::typedBeforeTheRun:
          break;
        case When::answersLate:
          ASSERT_TRUE(waitsOnLine(run));
          run.releaseAnswers();
          run.send("145\r");
          break;
      }
      ASSERT_TRUE(waitsOnLine(run));
      run.send("145.6\r");
      const auto status = run.waitExit();
      ASSERT_TRUE(status);
      EXPECT_EQ(*status, ExitStatus::withCode(0));
      EXPECT_EQ(run.rowText(5), resultRow(5));
      // Late answers leave the end to Se; on time, the user's bar comes back.
      EXPECT_EQ(lastShapeSequence(run.rawLog()),
                when == When::answersLate ? "\x1b[2 q" : setShape(6));
    }
  }
}

}  // namespace
}  // namespace dmcal::test
