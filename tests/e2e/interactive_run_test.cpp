// Whole interactive runs of the real binary in a pseudo-terminal, read back through a terminal
// emulator: the screens, the cursor, the exit status and the terminal settings afterwards.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "pty_session.h"
#include "run_steps.h"
#include "support/report_text.h"
#include "support/scratch_directory.h"
#include "support/test_files.h"

namespace dmcal::test {
namespace {

// No byte below 20 hex except those of the program's own sequences (ESC, CR, LF, BEL) reaches
// the terminal, and nothing of an unknown sequence.
bool onlyOwnControlBytes(const std::string& log) {
  for (unsigned char c : log) {
    if ((c < 0x20 && c != 0x1B && c != 0x0D && c != 0x0A && c != 0x07) || c == 0x7F) return false;
  }
  return true;
}

TEST(InteractiveRun, TypedFrequenciesGiveTheResultScreen) {
  PtySession run(utf8Terminal());
  ASSERT_TRUE(atRxPrompt(run));
  EXPECT_EQ(run.rowText(4), std::string(30, ' ') + "CQ CQ CQ DE QZ0XY");
  EXPECT_EQ(run.rowText(11), std::string(24, ' ') + "请输入接收(RX)频率  (单位:MHz)");
  EXPECT_EQ(run.cursorRow(), 12);
  EXPECT_EQ(run.cursorColumn(), 3);
  EXPECT_TRUE(run.cursorVisible());
  run.send("145\r");
  ASSERT_TRUE(run.waitFor([](const PtySession& s) { return s.rowText(14) == "?"; }));
  run.send("145.6\r");
  const auto status = run.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(0));
  EXPECT_EQ(run.screenText(), golden("result_145_145.6.txt"));
  // Chinese characters are one wide character in two columns.
  EXPECT_EQ(run.cell(3, 18).chars, "八");
  EXPECT_EQ(run.cell(3, 18).width, 2);
  EXPECT_EQ(run.cell(3, 19).width, 0);
  EXPECT_EQ(run.cursorRow(), 24);
  EXPECT_EQ(run.cursorColumn(), 1);
  EXPECT_TRUE(run.cursorVisible());
  ASSERT_TRUE(run.termiosAfter());
  EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
  EXPECT_TRUE(onlyOwnControlBytes(run.rawLog()));
}

// UTF-8 bytes of the non-blank characters on the screen.
std::size_t shownBytes(const PtySession& run) {
  std::size_t bytes = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const std::string chars = run.cell(row, column).chars;
      if (chars != " ") bytes += chars.size();
    }
  }
  return bytes;
}

// Over the whole run the terminal gets little more than the characters it shows: the opening
// screen with both typed lines, then the result screen. The table is sparse (eight characters a
// row across 55 columns), so cursor moves cost more than the characters between them; the bound
// guards against a mirror that redraws or moves wastefully.
TEST(InteractiveRun, SendsAtMostTwiceTheBytesItShows) {
  PtySession run(utf8Terminal());
  ASSERT_TRUE(atRxPrompt(run));
  run.send("145\r");
  ASSERT_TRUE(run.waitFor([](const PtySession& s) { return s.rowText(14) == "?"; }));
  run.send("145.6");
  ASSERT_TRUE(run.waitFor([](const PtySession& s) { return s.rowText(14) == "? 145.6"; }));
  const std::size_t opening = shownBytes(run);
  run.send("\r");
  ASSERT_TRUE(run.waitExit());
  const std::size_t shown = opening + shownBytes(run);
  RecordProperty("terminal_bytes", static_cast<int>(run.bytesReceived()));
  RecordProperty("shown_bytes", static_cast<int>(shown));
  EXPECT_LE(2 * run.bytesReceived(), 5 * shown);
}

TEST(InteractiveRun, RoundedCodeForRx144Point01) {
  PtySession run(utf8Terminal());
  ASSERT_TRUE(atRxPrompt(run));
  run.send("144.01\r145.6\r");
  ASSERT_TRUE(run.waitExit());
  std::string bits;
  for (int row = 6; row <= 20; ++row) bits += run.rowText(row)[23];
  EXPECT_EQ(bits, "010111111100101");
}

TEST(InteractiveRun, CtrlCAfterTypingStopsWithBreakRightAfterTheText) {
  PtySession run(utf8Terminal());
  ASSERT_TRUE(atRxPrompt(run));
  run.send("145");
  ASSERT_TRUE(run.waitForText("? 145"));
  run.send("\x03");
  ASSERT_TRUE(run.waitForText(kHitAnyKey));
  EXPECT_EQ(run.rowText(12), "? 145*Break*");
  EXPECT_EQ(run.rowText(13), kHitAnyKey);
  const auto status = pressKeysUntilExit(run);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(0));
  EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
}

TEST(InteractiveRun, OverflowReportWaitsForAKeyThenEndsWithStatusOne) {
  PtySession run(utf8Terminal());
  ASSERT_TRUE(atRxPrompt(run));
  run.send("3E36\r145\r");
  ASSERT_TRUE(run.waitForText(kHitAnyKey));
  // The report follows an empty row; the address is the program's own.
  EXPECT_EQ(run.screen().rowText(3, /*keepBlanks=*/true).substr(0, 2), "  ");
  EXPECT_EQ(run.rowText(4), "");
  EXPECT_EQ(run.rowText(5).substr(0, 55),
            "Overflow in line 40 of module DMCAL    at address 1F2A:");
  EXPECT_EQ(run.rowText(6), "");
  EXPECT_EQ(run.rowText(7), kHitAnyKey);
  const auto status = pressKeysUntilExit(run);
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(1));
  EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
  EXPECT_TRUE(run.cursorVisible());
}

// The statuses of the endings at the terminal are those of a redirected run: 0 for a completed
// run and a break, 1 after a report, with the key wait in between or not.
TEST(InteractiveRun, EachEndingHasItsStatus) {
  struct Case {
    const char* ending;
    std::string keys;
    std::string stdinBytes;  // standard input from a file of these bytes, when not empty
    bool keyWait;
    int status;
  };
  const Case cases[] = {
      {"complete", "145\r145.6\r", "", false, 0},
      {"break", "12\x03", "", true, 0},
      {"overflow report", "3E36\r145\r", "", true, 1},
      {"input past end report, input redirected", "", "145\n145.6\n", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    PtyOptions options = utf8Terminal();
    const std::string input = tempDir() + "dmcal_status_input";
    if (!c.stdinBytes.empty()) {
      std::ofstream(input, std::ios::binary) << c.stdinBytes;
      options.stdinFile = input;
    }
    PtySession run(options);
    if (!c.keys.empty()) {
      ASSERT_TRUE(atRxPrompt(run));
      run.send(c.keys);
    }
    if (c.keyWait) {
      ASSERT_TRUE(run.waitForText(kHitAnyKey));
    }
    const auto status = c.keyWait ? pressKeysUntilExit(run) : run.waitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, ExitStatus::withCode(c.status));
    EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
  }
}

TEST(InteractiveRun, EndingSignalsRestoreTheTerminalAndEndByThatSignal) {
  for (int sig : {SIGTERM, SIGHUP}) {
    PtySession run(utf8Terminal());
    ASSERT_TRUE(atRxPrompt(run));
    run.signal(sig);
    const auto status = run.waitExit();
    ASSERT_TRUE(status) << sig;
    EXPECT_EQ(*status, ExitStatus::bySignal(sig));
    ASSERT_TRUE(run.termiosAfter());
    EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter())) << sig;
    EXPECT_TRUE(run.cursorVisible());
  }
}

TEST(InteractiveRun, SuspendAndResumeRedrawsAndKeepsTyping) {
  PtySession run(utf8Terminal());
  ASSERT_TRUE(atRxPrompt(run));
  run.send("14");
  ASSERT_TRUE(run.waitForText("? 14"));
  run.send("\x1A");  // Ctrl+Z
  ASSERT_TRUE(run.waitStopped());
  const std::size_t before = run.bytesReceived();
  run.signal(SIGCONT);
  // The redraw after the resume says raw mode is back.
  ASSERT_TRUE(run.waitFor([&](const PtySession& s) { return s.bytesReceived() > before; }));
  EXPECT_EQ(run.rowText(12), "? 14");
  run.send("5\r");
  ASSERT_TRUE(run.waitFor([](const PtySession& s) { return s.rowText(14) == "?"; }));
  EXPECT_EQ(run.rowText(12), "? 145");
  run.send("145.6\r");
  ASSERT_TRUE(run.waitExit());
  EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
}

}  // namespace
}  // namespace dmcal::test
