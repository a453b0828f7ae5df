// The answers to the start-up question found among the bytes read from the terminal.
#include "console/platform/keyboard/terminal_answers.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace dmcal::test {
namespace {

TEST(TerminalAnswers, TheShapeOfAValidAnswerAndTheEndOfTheAnswers) {
  struct Case {
    std::string_view bytes;
    std::optional<int> shape;
    bool complete;
  };
  const Case cases[] = {
      {"\x1bP1$r4 q\x1b\\\x1b[?1;2c", 4, true},
      {"\x1bP1$r6 q\x1b\\", 6, false},  // the device attributes still to come
      {"145\r\x1bP1$r2 q\x1b\\\x1b[Ax\x1b[?64;1;2;6;22c9", 2, true},  // keys around them
      {"\x1b[?62c", std::nullopt, true},                              // no DECRQSS
      {"\x1bP0$r\x1b\\\x1b[?1;2c", std::nullopt, true},               // "invalid request"
      {"\x1bP1$r7 q\x1b\\\x1b[?c", std::nullopt, true},               // no shape known
      {"\x1bP1$r q\x1b\\\x1bP1$r0 q\x1b\\", 0, false},
      {"\x1bP1$r1 m\x1b\\", std::nullopt, false},  // an answer about something else
      {"\x1bP1$r3 q", std::nullopt, false},        // not ended yet
      {"\x1b[?1;2", std::nullopt, false},
      {"\x1b[1;2c\x1b[c", std::nullopt, false},  // keys, not answers
  };
  for (const Case& c : cases) {
    const TerminalAnswers answers = findAnswers(c.bytes);
    EXPECT_EQ(answers.cursorShape, c.shape) << testing::PrintToString(c.bytes);
    EXPECT_EQ(answers.complete, c.complete) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace dmcal::test
