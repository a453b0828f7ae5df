// Start-up, the statement hook with its keyboard events, and the ways a run ends.
#include "console/lifecycle/lifecycle.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdlib>
#include <optional>

#include "calc/texts.h"
#include "console/errors/errors.h"
#include "console/output/console_output.h"
#include "support/console_fixture.h"
#include "support/event_keys.h"
#include "support/report_text.h"

namespace dmcal::test {
namespace {

// Takes the role from roleOf, as for a real terminal key, so kCtrlS arrives as a pause and kCtrlP
// as an echo toggle. The tests that call press or pressInterrupt put the key in the script
// instead, to arrive while the program waits.
void strike(MemoryPlatform& platform, Key key) {
  platform.strike(key, roleOf(key));
}

// The heading of the result screen for RX 145 and TX 145.6.
std::string heading145() {
  using namespace texts;
  return std::string(9, ' ') + std::string(rxLabelText) + "  145 " + std::string(mhzText) +
         std::string(17, ' ') + std::string(txLabelText) + " 145.6 " + std::string(spacedMhzText);
}

// NO87 for the scope of a test.
class No87 {
 public:
  // A null value leaves NO87 unset, which is a different case from an empty string, where the
  // variable exists but holds nothing.
  explicit No87(const char* value) {
    if (value != nullptr) ::setenv("NO87", value, 1);
  }
  // Removes the variable instead of restoring a former value, so the next case in a loop begins
  // without it.
  ~No87() { ::unsetenv("NO87"); }
};

// Leading spaces are cut but trailing ones stay: "x  " is written as "x  " and a line end. A value
// of nothing but spaces writes no line at all.
TEST(StartUp, EchoesANonBlankNo87ValueAfterItsLeadingSpacesBeforeTheFirstStatement) {
  struct Case {
    const char* value;
    std::string written;
  };
  const Case cases[] = {
      {nullptr, ""}, {"", ""}, {"    ", ""}, {"  8087 off", "8087 off\r\n"}, {"x  ", "x  \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    // Must come before fx.start(), during which the value is echoed.
    No87 no87(c.value);
    Console fx;
    fx.redirect("");
    fx.start();
    EXPECT_EQ(fx.platform.stdoutBytes, c.written);
  }
}

TEST(StartUp, No87EchoOnTheConsoleLeavesTheCursorOnTheNextRow) {
  No87 no87(" on");
  Console fx;
  fx.start();
  EXPECT_EQ(fx.row(1), "on");
  EXPECT_EQ(fx.state.out.cursorRow, 2);
  EXPECT_EQ(fx.state.out.cursorColumn, 1);
}

// Round to nearest is the usual default, so each check first sets another direction. Otherwise it
// would pass even if start or raiseError left the rounding mode alone.
TEST(StartUp, SetsRoundToNearestAndARaisedErrorSetsItAgain) {
  Console fx;
  fx.redirect("");
  std::fesetround(FE_UPWARD);
  fx.start();
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
  std::fesetround(FE_DOWNWARD);
  EXPECT_EQ(statusOf([] { raiseError(error::overflow); }), kReportedErrorStatus);
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

// The two checks end differently: 1.10 fails the first with status 0 and no text, 2.1 fails the
// second with a reported error. The minor number counts as a whole number, so 2.1 lies below 2.10,
// which itself passes both.
TEST(StartUp, VersionChecksStopOnlyBelowTheirLimits) {
  for (PlatformVersion version : {kHostVersion, PlatformVersion{2, 10}, PlatformVersion{3, 0}}) {
    Console fx;
    fx.start();
    EXPECT_EQ(statusOf([&] { checkUsableVersion(version); }), kNotEnded);
    EXPECT_EQ(statusOf([&] { checkRequiredVersion(version); }), kNotEnded);
  }
  {
    Console fx;
    fx.redirect("");
    fx.start();
    EXPECT_EQ(statusOf([] { checkUsableVersion({1, 10}); }), 0);
    EXPECT_EQ(fx.platform.stdoutBytes, "");  // ends at once, nothing written
  }
  {
    Console fx;
    fx.redirect("");
    fx.start();
    EXPECT_EQ(statusOf([] { checkRequiredVersion({2, 1}); }), kReportedErrorStatus);
    EXPECT_EQ(fx.platform.stdoutBytes, "\r\nRequires DOS 2.10 or later\r\n");
  }
}

// The limit itself is still allowed: 0x10000 against 0x10000 passes, and one byte more, 0x10001,
// is reported as out of memory.
TEST(StartUp, StringSpaceCheckStopsOnlyWhenTheStackReachesPastTheDataArea) {
  Console fx;
  fx.redirect("");
  fx.start();
  EXPECT_EQ(statusOf([] { checkStringSpace(layOutDataArea(sizeof(Runtime))); }), kNotEnded);
  EXPECT_EQ(statusOf([] { checkStringSpace({0x10000, 0x10000}); }), kNotEnded);
  EXPECT_EQ(statusOf([] { checkStringSpace({0x10001, 0x10000}); }), kReportedErrorStatus);
  EXPECT_EQ(fx.platform.stdoutBytes, "\r\nOut of memory\r\n");
}

TEST(StatementHook, BreakStopsAtTheStatementStartRightAfterWhatTheLineHolds) {
  Console fx;
  // Keys typed after this mark arrive as fresh keys. Without it the "x" would be type-ahead, which
  // the wait for a key throws away.
  fx.platform.pauseTyping();
  fx.platform.type("x");
  fx.start();
  printString("abc", ItemEnding::stay);
  fx.platform.strikeInterrupt();
  EXPECT_EQ(statusOf([] { statementHook(); }), 0);
  EXPECT_EQ(fx.row(1), "abc*Break*");
  EXPECT_EQ(fx.row(2), kHitAnyKey);
  EXPECT_EQ(fx.platform.scriptLeft(), 0u);  // one fresh key ended the wait
  EXPECT_EQ(fx.state.out.cursorRow, 3);
  EXPECT_EQ(fx.state.out.cursorColumn, 1);
}

// No key is scripted here, so a wait would run out of script and fail the test.
TEST(StatementHook, BreakWithRedirectedOutputWritesBreakAndDoesNotWait) {
  Console fx;
  fx.platform.consoleOut = false;
  fx.start();
  printString("abc", ItemEnding::stay);
  fx.platform.strikeInterrupt();
  EXPECT_EQ(statusOf([] { statementHook(); }), 0);
  EXPECT_EQ(fx.platform.stdoutBytes, "abc*Break*");
}

TEST(StatementHook, PauseHoldsTheRunUntilAKeyResumesItAndTheKeyIsDiscarded) {
  for (bool secondPause : {false, true}) {
    SCOPED_TRACE(secondPause ? "pause pressed again while paused" : "letter only");
    Console fx;
    fx.start();
    // The request is made before the hook runs. The hook then enters the pause and has to read on
    // through the script until a key resumes it.
    strike(fx.platform, kCtrlS);
    fx.platform.pauseTyping();
    if (secondPause) fx.platform.press(kCtrlS, KeyRole::pause);  // does nothing while paused
    fx.platform.type("a");
    statementHook();
    EXPECT_EQ(fx.platform.scriptLeft(), 0u);  // the hook waited for the letter
    EXPECT_FALSE(fx.platform.keyAvailable());
    EXPECT_FALSE(fx.state.paused);
  }
}

// While paused, the interrupt asks for a resume and not for a break, so the first hook returns
// normally and writes nothing. The second interrupt comes with no pause in force and ends the run
// with status 0.
TEST(StatementHook, BreakWhilePausedResumesAndASecondBreakStops) {
  Console fx;
  fx.platform.consoleOut = false;
  fx.start();
  strike(fx.platform, kCtrlS);
  fx.platform.pauseTyping();
  fx.platform.pressInterrupt();
  EXPECT_EQ(statusOf([] { statementHook(); }), kNotEnded);
  EXPECT_EQ(fx.platform.stdoutBytes, "");
  fx.platform.strikeInterrupt();
  EXPECT_EQ(statusOf([] { statementHook(); }), 0);
  EXPECT_EQ(fx.platform.stdoutBytes, "*Break*");
}

// The echo request is a flag and not a count, so two presses before one hook turn the printer on
// once. The later single press turns it off again, which is why "C" does not reach the printer.
TEST(StatementHook, EchoPressedTwiceBeforeAStatementStartFlipsOnce) {
  Console fx;
  fx.start();
  strike(fx.platform, kCtrlP);
  strike(fx.platform, kCtrlP);
  statementHook();
  printString("AB", ItemEnding::endLine);
  EXPECT_EQ(fx.platform.printerBytes, "AB\r\n");
  strike(fx.platform, kCtrlP);
  statementHook();
  printString("C", ItemEnding::endLine);
  EXPECT_EQ(fx.platform.printerBytes, "AB\r\n");
}

TEST(StatementHook, EchoWhilePausedTogglesAndResumes) {
  Console fx;
  fx.start();
  strike(fx.platform, kCtrlS);
  fx.platform.pauseTyping();
  fx.platform.press(kCtrlP, KeyRole::echo);
  statementHook();
  EXPECT_FALSE(fx.platform.keyAvailable());  // no Ctrl+PrtSc reaches the buffer from a pause
  printString("AB", ItemEnding::endLine);
  EXPECT_EQ(fx.platform.printerBytes, "AB\r\n");
}

// The first mark holds "a" back until the pause waits for it. The second holds the numbers back
// until the input asks, so that they are not used up by the pause. If "a" had reached the input,
// the heading would not show 145.
TEST(Run, PauseAtTheFirstStatementThenALetterLeavesTheLetterUnseenByTheInput) {
  Console fx;
  strike(fx.platform, kCtrlS);
  fx.platform.pauseTyping();
  fx.platform.type("a");
  fx.platform.pauseTyping();
  fx.platform.type("145\r145.6\r");
  EXPECT_EQ(fx.run(), 0);
  EXPECT_EQ(fx.row(5), heading145());
}

// A line is open here, so the interrupt reaches the editor as Ctrl+C and the break follows the
// "14" already on the row. The "x" behind the second mark is the fresh key that ends the wait.
TEST(Run, BreakWhileTypingShowsBreakAfterTheTextThenWaitsForOneKey) {
  Console fx;
  fx.platform.type("14");
  fx.platform.pauseTyping();
  fx.platform.pressInterrupt();
  fx.platform.pauseTyping();
  fx.platform.type("x");
  EXPECT_EQ(fx.run(), 0);
  EXPECT_EQ(fx.row(12), "? 14*Break*");
  EXPECT_EQ(fx.row(13), kHitAnyKey);
  EXPECT_EQ(fx.platform.scriptLeft(), 0u);
}

TEST(Run, EndWritesNothingAndDoesNotWait) {
  {
    Console fx;
    fx.platform.type("145\r145.6\r");
    EXPECT_EQ(fx.run(), 0);  // no key scripted for a wait: none was asked for
    EXPECT_EQ(fx.row(23), std::string(texts::farewellText));
    EXPECT_EQ(fx.row(24), "");
    EXPECT_EQ(fx.state.out.cursorRow, 24);
    EXPECT_EQ(fx.platform.screen().cursorShape, CursorShape::terminalDefault);
  }
  {
    Console fx;
    fx.redirect("145\r\n145.6\r\n");
    EXPECT_EQ(fx.run(), 0);
    const std::string farewellLine = std::string(texts::farewellText) + "\r\n";
    // With less output than the farewell line, the unsigned subtraction below would wrap round and
    // substr would throw.
    ASSERT_GE(fx.platform.stdoutBytes.size(), farewellLine.size());
    EXPECT_EQ(fx.platform.stdoutBytes.substr(fx.platform.stdoutBytes.size() - farewellLine.size()),
              farewellLine);
  }
}

// These inputs end the run with a reported error, whose message waits for a key. The "zz" was
// typed ahead, so it is thrown away and the script runs out during the wait.
TEST(KeyWait, TypeAheadIsDiscardedSoTheWaitNeedsAFreshKey) {
  Console fx;
  fx.platform.type("1E37\r145\rzz");
  EXPECT_THROW(fx.run(), ScriptExhausted);  // still waiting: "zz" did not count
  EXPECT_EQ(fx.row(7), kHitAnyKey);
}

// The status stays that of the reported error even when Ctrl+C ends the wait, so it does not count
// as a break here.
TEST(KeyWait, EndsOnTheFirstFreshKeyWhateverItIs) {
  struct Case {
    const char* name;
    std::function<void(MemoryPlatform&)> keys;
  };
  const Case cases[] = {
      {"letter", [](MemoryPlatform& p) { p.type("q"); }},
      {"Ctrl+C", [](MemoryPlatform& p) { p.pressInterrupt(); }},
      {"pause key, then a letter",
       [](MemoryPlatform& p) {
         p.press(kCtrlS, KeyRole::pause);
         p.type("q");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Console fx;
    fx.platform.type("1E37\r145\r");
    fx.platform.pauseTyping();
    c.keys(fx.platform);
    EXPECT_EQ(fx.run(), kReportedErrorStatus);
    // An empty script shows that the pause key alone did not end the wait: had it done so, the "q"
    // after it would be left over.
    EXPECT_EQ(fx.platform.scriptLeft(), 0u);
    EXPECT_EQ(fx.state.out.cursorRow, 8);
  }
}

}  // namespace
}  // namespace dmcal::test
