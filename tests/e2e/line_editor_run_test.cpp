// The line editor on a real terminal: cursor shapes, long lines wrapping over rows, the
// function-key line, and what a pasted line costs in bytes and writes.
#include <gtest/gtest.h>
#include <vterm.h>

#include <string>

#include "pty_session.h"

namespace dmcal::test {
namespace {

PtyOptions terminal() {
  PtyOptions options;
  options.path = DMCAL_BINARY;
  options.env = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
  return options;
}

bool cursorAt(PtySession& run, int row, int column) {
  return run.waitFor([&](const PtySession& s) {
    return s.cursorRow() == row && s.cursorColumn() == column && s.cursorVisible();
  });
}

std::string keyLine() {
  std::string line;
  for (int key = 1; key <= 10; ++key) {
    const std::string number = std::to_string(key);
    line += number + std::string(8 - number.size(), ' ');
  }
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

TEST(LineEditorRun, OverwriteShowsAnUnderlineAndInsertABlock) {
  PtySession run(terminal());
  ASSERT_TRUE(cursorAt(run, 12, 3));
  EXPECT_EQ(run.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
  run.send("16\x1b[D");  // Left
  ASSERT_TRUE(cursorAt(run, 12, 4));
  run.send("\x1b[2~");  // Ins
  ASSERT_TRUE(run.waitFor(
      [](const PtySession& s) { return s.cursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; }));
  run.send("4");
  ASSERT_TRUE(run.waitFor([](const PtySession& s) { return s.rowText(12) == "? 146"; }));
  EXPECT_EQ(run.cursorColumn(), 5);
  EXPECT_EQ(run.cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
  run.send("\x1b[F");  // End switches insert off
  ASSERT_TRUE(run.waitFor(
      [](const PtySession& s) { return s.cursorShape() == VTERM_PROP_CURSORSHAPE_UNDERLINE; }));
}

TEST(LineEditorRun, A255ByteLineFromColumn3WrapsOverFourRows) {
  PtySession run(terminal());
  ASSERT_TRUE(cursorAt(run, 12, 3));
  const std::size_t bytesBefore = run.bytesReceived();
  const std::size_t chunksBefore = run.chunksReceived();
  std::string line;
  for (int i = 0; i < 255; ++i) line += static_cast<char>('0' + i % 10);
  run.send(line);  // one burst, as a paste
  ASSERT_TRUE(cursorAt(run, 15, 18));
  EXPECT_EQ(run.rowText(12), "? " + line.substr(0, 78));
  EXPECT_EQ(run.rowText(13), line.substr(78, 80));
  EXPECT_EQ(run.rowText(14), line.substr(158, 80));
  EXPECT_EQ(run.rowText(15), line.substr(238));
  // Pasted in groups of 16: a few frames, each little more than the bytes it shows.
  const std::size_t bytes = run.bytesReceived() - bytesBefore;
  const std::size_t chunks = run.chunksReceived() - chunksBefore;
  RecordProperty("paste_bytes", static_cast<int>(bytes));
  RecordProperty("paste_chunks", static_cast<int>(chunks));
  EXPECT_LE(bytes, 2u * 255u);
  EXPECT_LE(chunks, 17u);
  run.send("x");  // the 256th byte is refused with the bell
  EXPECT_TRUE(run.waitFor([](const PtySession& s) { return s.screen().bells() >= 1; }));
  EXPECT_EQ(run.rowText(15), line.substr(238));
}

// The key line stays on for the result screen (a unit test sees it there); the end of the run
// takes it away again.
TEST(LineEditorRun, CtrlTShowsAndHidesTheKeyLine) {
  PtySession run(terminal());
  ASSERT_TRUE(cursorAt(run, 12, 3));
  run.send("\x14");
  ASSERT_TRUE(run.waitFor([](const PtySession& s) { return s.rowText(25) == keyLine(); }));
  run.send("\x14");
  ASSERT_TRUE(run.waitFor([](const PtySession& s) { return s.rowText(25).empty(); }));
  run.send(
      "\x14"
      "145\r145.6\r");
  ASSERT_TRUE(run.waitExit());
  EXPECT_NE(run.rowText(6).find("15 ="), std::string::npos);
  EXPECT_EQ(run.rowText(25), "");
}

}  // namespace
}  // namespace dmcal::test
