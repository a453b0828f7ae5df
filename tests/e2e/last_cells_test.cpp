// The screen right to its last cells: where the cursor is left for the shell after text that
// wrapped, a GB2312 character split by the wrap, and typed characters whose GB2312 bytes look like
// a PC keyboard's prefixes.
#include <gtest/gtest.h>

#include "pty_session.h"
#include "run_steps.h"
#include "support/report_text.h"

namespace dmcal::test {
namespace {

int rowWith(const PtySession& run, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (run.rowText(row).find(text) != std::string::npos) return row;
  }
  return 0;
}

// "*Break*" after 74 typed bytes, and an overflow report on a 40-column screen, both wrap: the
// shell's prompt comes on the row below the key-wait text, never over it.
TEST(LastCells, ExitCursorStandsBelowTheKeyWaitTextAfterAWrap) {
  struct Case {
    const char* name;
    int columns;
    std::string keys;
    int status;
  };
  for (const Case& c : {Case{"break after 74 bytes", 80, std::string(74, '7') + "\x03", 0},
                        Case{"overflow report at 40 columns", 40, "3E36\r145\r", 1}}) {
    SCOPED_TRACE(c.name);
    PtySession run(utf8Terminal(25, c.columns));
    ASSERT_TRUE(run.waitForText("?"));
    run.send(c.keys);
    ASSERT_TRUE(run.waitForText(kHitAnyKey));
    const auto status = pressKeysUntilExit(run);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, ExitStatus::withCode(c.status));
    const int keyWaitRow = rowWith(run, kHitAnyKey);
    ASSERT_GT(keyWaitRow, 0);
    EXPECT_EQ(run.cursorRow(), keyWaitRow + 1);
    EXPECT_EQ(run.cursorColumn(), 1);
  }
}

// 77 columns of text, then 中文字: 文 is split by the wrap. Each half shows as one replacement
// glyph, and 字 after it is still 字.
TEST(LastCells, PairSplitByTheWrapShowsLoneHalvesAndTheNextCharacterWhole) {
  PtySession run(utf8Terminal());
  ASSERT_TRUE(atRxPrompt(run));
  run.send(std::string(75, 'x') + "中文字");
  ASSERT_TRUE(run.waitFor([](const PtySession& s) { return s.cursorRow() == 13; }));
  EXPECT_EQ(run.cell(12, 78).chars, "中");
  EXPECT_EQ(run.cell(12, 80).chars, "\uFFFD");
  EXPECT_EQ(run.cell(13, 1).chars, "\uFFFD");
  EXPECT_EQ(run.cell(13, 2).chars, "字");
  EXPECT_EQ(run.cursorColumn(), 4);
}

// GB2312 E0A1, F0A1 and B0FD: bytes a PC keyboard gives to its prefixes and FD code. Typed at a
// terminal they are characters like any other, two bytes each.
TEST(LastCells, CharactersWithPrefixBytesAreTypedWhole) {
  PtySession run(utf8Terminal());
  ASSERT_TRUE(atRxPrompt(run));
  run.send("唷稹褒");
  ASSERT_TRUE(run.waitFor([](const PtySession& s) { return s.cursorColumn() == 9; }));
  EXPECT_EQ(run.rowText(12), "? 唷稹褒");
}

}  // namespace
}  // namespace dmcal::test
