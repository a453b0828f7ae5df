// The line editor reading a redirected standard input.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/errors/errors.h"
#include "console/lineedit/line_editor.h"
#include "support/console_fixture.h"

namespace dmcal::test {
namespace {

struct RedirectedCase {
  const char* name;
  // A std::string and not a C string, because one case holds a NUL byte that would otherwise cut
  // the input short.
  std::string input;
  std::string text;
};

// In the insert case, 0B goes to the line start and 12 turns insert on: "12" becomes "312", LF
// ends insert, and "4" overwrites the "1" to give "342". In the editing case, Esc and Ctrl+U each
// empty the line, Backspace turns "14" into "1", and Tab pads "15" with six spaces to eight
// characters before the "7".
TEST(RedirectedInput, BytesEditTheLineAsIfTyped) {
  const RedirectedCase cases[] = {
      {"CR ends the line", "145.6\r", "145.6"},
      {"LF changes nothing", "14\n5\r", "145"},
      {"LF ends insert mode",
       "12\x0B\x12"
       "3\n4\r",
       "342"},
      {"Backspace, Tab, Esc, Ctrl+U edit",
       "99\x1B"
       "12\x15"
       "14\b5\t7\r",
       "15      7"},
      {"NUL is dropped, FE is text",
       std::string("1\0"
                   "4\xFE\r",
                   5),
       "14\xFE"},
      {"FD, E0, F0 are text here", "\xFD\xE0\xF0\r", "\xFD\xE0\xF0"},
      {"Ctrl+P and Ctrl+S are text here", "\x10\x13\r", "\x10\x13"},
      {"a long line goes in by groups",
       std::string(40, '7') + "\b\b\x0B"
                              "1\r",
       "1" + std::string(37, '7')},
  };
  for (const RedirectedCase& test : cases) {
    SCOPED_TRACE(test.name);
    for (bool consoleOut : {true, false}) {
      Console console({.consoleIn = false, .consoleOut = consoleOut});
      console.platform.stdinBytes = test.input;
      const EditedLine line = editLine();
      EXPECT_EQ(lineText(line), test.text);
      if (consoleOut) {
        // Compares without trailing spaces. For a text of spaces alone, npos + 1 wraps to 0 and
        // the expected row is empty.
        EXPECT_EQ(console.row(1), test.text.substr(0, test.text.find_last_not_of(' ') + 1));
        EXPECT_EQ(console.platform.stdoutBytes, "");
      } else {
        EXPECT_EQ(console.row(1), "");  // nothing is shown
        // Standard output gets the finished text, without the editing steps or the CR that ended
        // the line.
        EXPECT_EQ(console.platform.stdoutBytes, test.text);
      }
    }
  }
}

// The LF after the first CR must not show up in the second line.
TEST(RedirectedInput, SuccessiveLinesComeFromOneFile) {
  Console console({.consoleIn = false, .consoleOut = false});
  console.platform.stdinBytes = "145.6\r\n146.2\r\n";
  EXPECT_EQ(lineText(editLine()), "145.6");
  EXPECT_EQ(lineText(editLine()), "146.2");
}

// Groups of 16 bytes: the 16th group would make 256 bytes and is refused whole; the next one
// fits. The bell goes to standard output like every direct console byte.
TEST(RedirectedInput, AGroupPastTheLimitIsRefusedWithOneBell) {
  Console console({.consoleIn = false, .consoleOut = false});
  console.platform.stdinBytes = std::string(260, 'x') + "\r";
  const EditedLine line = editLine();
  // The 260 bytes are 16 full groups and 4 more. Fifteen groups give 240, the sixteenth is
  // refused, and the last 4 bring the length to 244.
  EXPECT_EQ(line.length, 244);
  EXPECT_EQ(line.text[244], 0);
  // The bell comes first because it sounds during editing, while the text is written once the line
  // is complete.
  EXPECT_EQ(console.platform.stdoutBytes, "\x07" + std::string(244, 'x'));
}

// LF does not end a line, so the input runs out with "145" still unfinished. The first 24
// characters are the line break and the 22 of the message.
TEST(RedirectedInput, TheEndOfInputRaisesError62AndLosesTheLine) {
  Console console({.consoleIn = false, .consoleOut = false});
  console.platform.stdinBytes = "145\n";
  EXPECT_EQ(editUntilRunEnds(), kReportedErrorStatus);
  const std::string& out = console.platform.stdoutBytes;
  EXPECT_EQ(out.substr(0, 24), "\r\nInput past end of file");
  EXPECT_EQ(out.find("145"), std::string::npos);
  EXPECT_FALSE(console.state.out.lineOpen);
}

// The 0B moves the cursor back to the line start, yet the report must begin on the next row and
// leave "12345" whole.
TEST(RedirectedInput, OnTheConsoleTheReportFollowsTheTextReadSoFar) {
  Console console({.consoleIn = false, .consoleOut = true});
  console.platform.stdinBytes =
      "12345"
      "\x0B";
  EXPECT_EQ(editUntilRunEnds(), kReportedErrorStatus);
  EXPECT_EQ(console.row(1), "12345");
  EXPECT_EQ(console.row(2).substr(0, 22), "Input past end of file");
}

}  // namespace
}  // namespace dmcal::test
