// Keys reach the line editor in the order they were typed: Ctrl+C among the keys of one terminal
// read, a key that resumes the pause typed just after Ctrl+S, and keys typed before the program
// took the terminal.
#include <gtest/gtest.h>

#include "pty_session.h"
#include "run_steps.h"
#include "support/report_text.h"
#include "support/test_files.h"

namespace dmcal::test {
namespace {

// A paste, or fast typing: the digits and Ctrl+C come in one write, so the program reads them
// together. The break comes after the digits every time.
TEST(TypingOrder, CtrlCInTheSameReadAsTheKeysBeforeIt) {
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    PtySession run(utf8Terminal());
    ASSERT_TRUE(atRxPrompt(run));
    run.send("145\x03");
    ASSERT_TRUE(run.waitForText(kHitAnyKey));
    ASSERT_EQ(run.rowText(12), "? 145*Break*");
  }
}

// Ctrl+S and a key in one read: the key resumes the pause whether or not the program has taken
// the pause yet, and is discarded; the run goes on, not paused, and the key never reaches the
// line.
TEST(TypingOrder, AKeyRightAfterCtrlSResumes) {
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    PtySession run(utf8Terminal());
    ASSERT_TRUE(atRxPrompt(run));
    run.send("\x13x");
    run.send("145\r");
    ASSERT_TRUE(run.waitFor([](const PtySession& s) {
      return s.rowText(14) == "?" || s.screenText().find("Redo") != std::string::npos;
    })) << run.screenText();
    ASSERT_EQ(run.rowText(12), "? 145");
  }
}

// Typed while the program starts: the terminal's normal mode has turned each Enter into LF.
TEST(TypingOrder, KeysTypedBeforeStartUpKeepTheirEnters) {
  PtyOptions options = utf8Terminal();
  options.typedBefore = "145\r145.6\r";
  PtySession run(options);
  const auto status = run.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(0));
  // RX 145 and TX 145.6: the result screen of those two lines.
  EXPECT_EQ(run.screenText(), golden("result_145_145.6.txt"));
  EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
}

}  // namespace
}  // namespace dmcal::test
