// The keyboard handler's table for the terminal's stand-ins of the break, pause and echo keys.
#include "console/platform/keyboard/keyboard_handler.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/event_keys.h"

namespace dmcal::test {
namespace {

// Checks two steps separately: which role a key has, and what handling that role does to the key
// and to the shared KeyboardEvents. The second test passes the role in directly, so a wrong
// mapping shows only in the first. Every row starts from fresh events seeded with its paused
// state, so no request carries over.
constexpr Key kPauseKey = Key::extended(kPauseKeyScan);
constexpr Key kLockKey = Key::extended(scan::ins);  // Ins, which acts as the lock keys do
constexpr Key kLetter = Key::character('a');

TEST(KeyboardHandler, RolesOfTheTerminalKeys) {
  EXPECT_EQ(roleOf(kCtrlP), KeyRole::echo);
  EXPECT_EQ(roleOf(kCtrlS), KeyRole::pause);
  EXPECT_EQ(roleOf(kPauseKey), KeyRole::pause);
  EXPECT_EQ(roleOf(kLockKey), KeyRole::lock);
  EXPECT_EQ(roleOf(Key::character(0x03)), KeyRole::interrupt);  // Ctrl+C
  EXPECT_EQ(roleOf(kLetter), KeyRole::ordinary);
  EXPECT_EQ(roleOf(Key::character(0x11)), KeyRole::ordinary);  // Ctrl+Q is a key like others
}

TEST(KeyboardHandler, EachRowRequestsPassesOrDiscards) {
  struct Case {
    const char* row;
    KeyRole role;
    // The break rows leave this at Key{}: the role alone decides, and the handler supplies byte 3
    // itself when a line is open.
    Key key;
    bool paused;
    bool lineOpen;
    // Empty means the key is swallowed. The value may differ from the key pressed: kCtrlP comes
    // out as ctrlPrtSc.
    std::optional<Key> passed;
    // pause marks a change in either direction, so a letter that resumes has it true, while a
    // pause key pressed during a pause has it false.
    bool echo, pause, brk;
  };
  // Paused outranks an open line: with both set, a break only resumes, giving neither Ctrl+C nor a
  // break request.
  const Case cases[] = {
      {"echo", KeyRole::echo, kCtrlP, false, true, Key::extended(scan::ctrlPrtSc), true, false,
       false},
      {"echo while paused also resumes", KeyRole::echo, kCtrlP, true, false, std::nullopt, true,
       true, false},
      {"pause", KeyRole::pause, kCtrlS, false, true, std::nullopt, false, true, false},
      {"pause while paused", KeyRole::pause, kPauseKey, true, false, std::nullopt, false, false,
       false},
      {"break", KeyRole::interrupt, Key{}, false, false, std::nullopt, false, false, true},
      {"break while typing is Ctrl+C", KeyRole::interrupt, Key{}, false, true, Key::character(3),
       false, false, false},
      {"break while paused resumes", KeyRole::interrupt, Key{}, true, true, std::nullopt, false,
       true, false},
      {"Ins", KeyRole::lock, kLockKey, false, true, kLockKey, false, false, false},
      {"Ins while paused", KeyRole::lock, kLockKey, true, false, std::nullopt, false, false, false},
      {"letter", KeyRole::ordinary, kLetter, false, true, kLetter, false, false, false},
      {"letter while paused resumes", KeyRole::ordinary, kLetter, true, false, std::nullopt, false,
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    KeyboardEvents events;
    events.paused = c.paused;
    const HandledKey handled = handleKey(events, c.role, c.key, c.lineOpen);
    EXPECT_EQ(handled.passOn, c.passed.has_value());
    if (c.passed) {
      EXPECT_EQ(handled.key, *c.passed);
    }
    EXPECT_EQ(events.echoRequest != 0, c.echo);
    EXPECT_EQ(events.pauseRequest != 0, c.pause);
    // The pause changes with the key itself, not when the program's thread takes the request.
    EXPECT_EQ(events.paused.load(), c.pause != c.paused);
    EXPECT_EQ(events.breakRequest != 0, c.brk);
    // Keys that are merely passed on or dropped must leave this mark clear.
    EXPECT_EQ(events.eventPending != 0, c.echo || c.pause || c.brk);
  }
}

}  // namespace
}  // namespace dmcal::test
