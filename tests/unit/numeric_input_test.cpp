// The input statement: what the rows show for accepted, rejected and caught-error lines, and
// what standard output receives when it is not the terminal.
#include "console/input/numeric_input.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "support/console_fixture.h"

namespace dmcal::test {
namespace {

class NumericInputTest : public ::testing::Test, public test::Console {
 protected:
  void start(bool consoleIn = true, bool consoleOut = true) {
    platform.consoleIn = consoleIn;
    platform.consoleOut = consoleOut;
    Console::start();
  }
  // One input statement into `variable`; false when the script ran out first.
  bool input(float& variable) {
    try {
      inputBegin("", kOneSingle);
      inputSingle(variable);
      inputEnd();
      return true;
    } catch (const ScriptExhausted&) {
      return false;
    }
  }
};

struct AcceptCase {
  const char* typed;
  std::uint32_t bits;  // the float stored, as its bit pattern
};

class AcceptTest : public NumericInputTest, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(AcceptTest, StoresTheNumberOfAnAcceptedLine) {
  start();
  platform.type(std::string(GetParam().typed) + "\r");
  float variable = -1;
  ASSERT_TRUE(input(variable));
  EXPECT_EQ(std::bit_cast<std::uint32_t>(variable), GetParam().bits) << variable;
  EXPECT_EQ(row(2), "");  // no message
  EXPECT_EQ(state.out.cursorRow, 2);
}

INSTANTIATE_TEST_SUITE_P(Lines, AcceptTest,
                         ::testing::Values(AcceptCase{"", 0}, AcceptCase{"   ", 0},
                                           AcceptCase{"145.5", 0x43118000},
                                           AcceptCase{" 145.6 ", 0x4311999A},
                                           AcceptCase{"145.6!", 0x4311999A},
                                           AcceptCase{"145%", 0x43110000}, AcceptCase{"1E-50", 0}));

struct RejectCase {
  const char* typed;
  const char* message;  // "" when the line is rejected without an error
};

class RejectTest : public NumericInputTest, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(RejectTest, AnswersWithRedoFromStartAndKeepsTheVariable) {
  const RejectCase c = GetParam();
  start();
  platform.type(std::string(c.typed) + "\r");
  float variable = 7;
  EXPECT_FALSE(input(variable));  // waits for the new attempt
  EXPECT_EQ(variable, 7);
  const bool caught = *c.message != '\0';
  EXPECT_EQ(row(1), std::string("? ") + c.typed);
  EXPECT_EQ(row(2), "");
  int r = 3;
  if (caught) {
    EXPECT_EQ(row(r++), c.message);
  }
  EXPECT_EQ(row(r), "Redo from start");
  EXPECT_EQ(row(r + 1), "?");
  EXPECT_EQ(state.out.cursorRow, r + 1);
  EXPECT_EQ(state.out.cursorColumn, 3);
}

INSTANTIATE_TEST_SUITE_P(Lines, RejectTest,
                         ::testing::Values(RejectCase{"145.6MHz", ""}, RejectCase{"abc", ""},
                                           RejectCase{"145.6,146", ""}, RejectCase{"145.6,", ""},
                                           RejectCase{",", ""}, RejectCase{"\"145\"", ""},
                                           RejectCase{"1E39", "Overflow"},
                                           RejectCase{"3.4028236E38", "Overflow"},
                                           RejectCase{"145.6%", "Type mismatch"}));

TEST_F(NumericInputTest, ALaterGoodLineReplacesTheValue) {
  start();
  platform.type("x\r146.25\r");
  float variable = 0;
  ASSERT_TRUE(input(variable));
  EXPECT_EQ(variable, 146.25f);
  EXPECT_EQ(row(4), "? 146.25");
}

TEST_F(NumericInputTest, RedirectedOutputGetsThePromptTheLineAndCrLf) {
  start(/*consoleIn=*/true, /*consoleOut=*/false);
  platform.type("abc\r145\r");
  float variable = 0;
  ASSERT_TRUE(input(variable));
  EXPECT_EQ(platform.stdoutBytes, "? abc\r\n\r\nRedo from start\r\n? 145\r\n");
  // The screen shows only the typed text, each line ended on the screen too.
  EXPECT_EQ(row(1), "abc");
  EXPECT_EQ(row(2), "145");
  EXPECT_EQ(state.out.cursorRow, 3);
}

TEST_F(NumericInputTest, RedirectedInputAndOutputReadCrEndedLines) {
  platform.stdinBytes = "145.6\r\n146.2\r\n";
  start(/*consoleIn=*/false, /*consoleOut=*/false);
  float rx = 0, tx = 0;
  ASSERT_TRUE(input(rx));
  ASSERT_TRUE(input(tx));
  EXPECT_EQ(rx, 145.6f);
  EXPECT_EQ(tx, 146.2f);
  EXPECT_EQ(platform.stdoutBytes, "? 145.6\r\n? 146.2\r\n");
}

}  // namespace
}  // namespace dmcal::test
