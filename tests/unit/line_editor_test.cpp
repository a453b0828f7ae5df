#include "console/lineedit/line_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/errors/errors.h"
#include "console/input/numeric_input.h"
#include "console/output/console_output.h"
#include "console/platform/keyboard/keyboard_handler.h"
#include "support/console_fixture.h"
#include "support/report_text.h"

namespace dmcal::test {
namespace {

constexpr Key kLeft = Key::extended(scan::left);
constexpr Key kRight = Key::extended(scan::right);
constexpr Key kHome = Key::extended(scan::home);
constexpr Key kEnd = Key::extended(scan::end);
constexpr Key kIns = Key::extended(scan::ins);
constexpr Key kDel = Key::extended(scan::del);
constexpr Key kUp = Key::extended(scan::up);
constexpr Key kDown = Key::extended(scan::down);
constexpr Key kPgUp = Key::extended(scan::pgUp);
constexpr Key kAltA = Key::extended(scan::altA);
constexpr Key kF1 = Key::extended(scan::f1);
constexpr Key kF10 = Key::extended(scan::f1 + 9);
constexpr Key kF12 = Key::extended(scan::f12);
constexpr Key kCtrlLeft = Key::extended(scan::ctrlLeft);
constexpr Key kCtrlRight = Key::extended(scan::ctrlRight);
constexpr Key kCtrlEnd = Key::extended(scan::ctrlEnd);
constexpr Key kShiftF12 = Key::extended(scan::shiftF12);
constexpr Key kUnencodable = Key::extended(scan::unencodable);
constexpr Key kUnbound = Key::extended(0x01);  // Alt+Esc: no row of the tables

// A typed text or one key.
struct Stroke {
  Stroke(const char* typed) : typed(typed) {}
  Stroke(std::string typed) : typed(std::move(typed)) {}
  Stroke(Key key) : key(key) {}
  std::string typed;
  Key key;
};

void press(MemoryPlatform& host, const std::vector<Stroke>& strokes) {
  for (const Stroke& stroke : strokes) {
    if (stroke.typed.empty()) {
      host.press(stroke.key, roleOf(stroke.key));
    } else {
      host.type(stroke.typed);
    }
  }
}

std::string trimmed(std::string text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The editor after "? " on row 1, as the input statement opens it.
void openAfterPrompt() {
  putByte('?');
  putByte(' ');
}

// Runs the editor; without an Enter among the keys it stops where it waits for the next one.
std::optional<EditedLine> edit() {
  try {
    return editLine();
  } catch (const ScriptExhausted&) {
    return std::nullopt;
  }
}

struct EditCase {
  const char* name;
  std::vector<Stroke> keys;
  std::string text;  // the line Enter hands back
  int column;        // where the cursor waits on row 1 for the next key
  CursorShape shape = CursorShape::underline;
  int bells = 0;
};

const std::vector<EditCase>& editCases() {
  static const std::vector<EditCase> cases = {
      {"insert after Left", {"16", kLeft, kIns, "4"}, "146", 5, CursorShape::block},
      {"Home ends insert, then overwrite", {"156", kIns, kHome, "14"}, "146", 5},
      {"overwrite past the end grows the text", {"12", kLeft, "abc"}, "1abc", 7},
      {"Backspace at 0 removes the byte under the cursor", {"146", kHome, "\b"}, "46", 3},
      {"Backspace inside", {"1234", kLeft, kLeft, "\b"}, "134", 4},
      {"Backspace on an empty line", {"\b"}, "", 3},
      {"Backspace keeps insert", {"12", kIns, "\b"}, "1", 4, CursorShape::block},
      {"Del inside shows the shorter text", {"12345", kHome, kDel}, "2345", 3},
      {"Del at the end", {"146", kDel}, "146", 6},
      {"Right at the end enters a blank", {"145", kRight}, "145 ", 7},
      {"Right inside moves", {"145", kHome, kRight}, "145", 4},
      {"Right ends insert", {"145", kHome, kIns, kRight}, "145", 4},
      {"Tab on an empty line", {"\t"}, "        ", 11},
      {"Tab after 145", {"145\t"}, "145     ", 11},
      {"Tab overwrites in overwrite mode", {"123456789", kHome, "\t"}, "        9", 11},
      {"Tab inserts in insert mode",
       {"12", kHome, kIns, "\t"},
       "        12",
       11,
       CursorShape::block},
      {"word left once", {"12 34", kCtrlLeft}, "12 34", 6},
      {"word left twice", {"12 34", kCtrlLeft, kCtrlLeft}, "12 34", 3},
      {"word right once", {"12 34", kHome, kCtrlRight}, "12 34", 6},
      {"word right twice", {"12 34", kHome, kCtrlRight, kCtrlRight}, "12 34", 8},
      {"GB2312 bytes separate words",
       {"12\xB0\xA1"
        "34",
        kHome, kCtrlRight},
       "12\xB0\xA1"
       "34",
       7},
      {"Esc empties the line", {"145.6\x1B"}, "", 3},
      {"Ctrl+U empties the line", {"145.6\x15"}, "", 3},
      {"Ctrl+E erases to the end", {"12345", kHome, kRight, kRight, "\x05"}, "12", 5},
      {"Ctrl+End erases to the end", {"12345", kLeft, kLeft, kCtrlEnd}, "123", 6},
      {"control bytes are entered",
       {"\x01\x04\x0F\x11\x16\x17\x18\x19\x1A"},
       "\x01\x04\x0F\x11\x16\x17\x18\x19\x1A",
       12},
      {"Ctrl+B and Ctrl+F move by words", {"12 34\x02\x02\x06"}, "12 34", 6},
      {"Ctrl+K home, Ctrl+N end", {"145\x0B", "9\x0E"}, "945", 6},
      {"Ctrl+] left, Ctrl+\\ right", {"145\x1D\x1D\x1C"}, "145", 5},
      {"Ctrl+H backspace, Ctrl+I tab", {"145\x08\x09"}, "14      ", 11},
      {"Ctrl+R toggles insert", {"14\x1D\x12", "9"}, "194", 5, CursorShape::block},
      {"Ctrl+J ends insert and does nothing else", {"14", kLeft, kIns, "\n"}, "14", 4},
      {"Up, Down, PgUp, Alt+A ring the bell",
       {"145", kUp, kDown, kPgUp, kAltA},
       "145",
       6,
       CursorShape::underline,
       4},
      {"bell keys keep insert", {"145", kIns, kUp}, "145", 6, CursorShape::block, 1},
      {"Shift+F12 and a character with no byte ring the bell",
       {kShiftF12, kUnencodable},
       "",
       3,
       CursorShape::underline,
       2},
      {"Ctrl+G, Ctrl+L, Ctrl+^, Ctrl+_ ring the bell",
       {"1\x07\x0C\x1E\x1F"},
       "1",
       4,
       CursorShape::underline,
       4},
      {"Ctrl+P is the echo key and rings the bell", {"1\x10"}, "1", 4, CursorShape::underline, 1},
      {"F1, F10, F12 do nothing", {"145", kF1, kF10, kF12}, "145", 6},
      {"an unbound key does nothing", {"1", kUnbound}, "1", 4},
      {"FD, E0, F0 are text at the keyboard too",
       {"1\xFD\xE0\xF0", "2"},
       "1\xFD\xE0\xF0"
       "2",
       8},
      {"Enter inside the text returns all of it", {"12345", kHome, kRight}, "12345", 4},
  };
  return cases;
}

TEST(LineEditor, KeysEditTheTextTheCursorAndTheMode) {
  for (const EditCase& test : editCases()) {
    SCOPED_TRACE(test.name);
    {
      Console console{ConsoleOptions{}};
      openAfterPrompt();
      press(console.platform, test.keys);
      ASSERT_FALSE(edit());
      const ScreenGrid& grid = console.platform.screen();
      EXPECT_EQ(console.row(1), trimmed("? " + test.text));
      EXPECT_EQ(grid.cursorRow, 1);
      EXPECT_EQ(grid.cursorColumn, test.column);
      EXPECT_EQ(grid.cursorShape, test.shape);
      EXPECT_EQ(console.platform.bells, test.bells);
    }
    {
      Console console{ConsoleOptions{}};
      openAfterPrompt();
      press(console.platform, test.keys);
      console.platform.type("\r");
      const std::optional<EditedLine> line = edit();
      ASSERT_TRUE(line);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(line->text), line->length), test.text);
      EXPECT_EQ(line->text[line->length], 0);
      // Enter leaves the cursor after the text, hidden.
      EXPECT_EQ(console.state.out.cursorColumn, 3 + line->length);
      EXPECT_EQ(console.platform.screen().cursorShape, CursorShape::hidden);
    }
  }
}

// What would pass the 255-byte limit is refused whole, with one bell: a byte, a Right or a Tab
// at a full line, a Tab whose blanks would not fit, and bytes typed while more keys wait, which
// go in as one group, accepted or refused whole. End puts the typed burst in, so that the extra
// key comes as a group of its own.
TEST(LineEditor, WhatWouldPassTheLimitIsRefusedWithOneBell) {
  struct Case {
    const char* name;
    std::size_t before;  // bytes on the line already
    Stroke extra;
  };
  const Case cases[] = {
      {"a byte at a full line", 255, Stroke("y")},
      {"Right at a full line", 255, Stroke(kRight)},
      {"a Tab at a full line", 255, Stroke("\t")},
      {"a Tab whose blanks do not fit", 250, Stroke("\t")},
      {"a group that does not fit", 250, Stroke("123456")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Console console{ConsoleOptions{}};
    openAfterPrompt();
    const std::string typed(c.before, 'x');
    press(console.platform, {typed, kEnd, c.extra, "\r"});
    const std::optional<EditedLine> line = edit();
    ASSERT_TRUE(line);
    EXPECT_EQ(lineText(*line), typed);
    EXPECT_EQ(console.platform.bells, 1);
  }
}

TEST(LineEditor, A255ByteLineFromColumn3FillsThreeRowsAnd17Columns) {
  Console console{ConsoleOptions{}};
  openAfterPrompt();
  std::string typed;
  for (int i = 0; i < 255; ++i) typed += static_cast<char>('a' + i % 26);
  press(console.platform, {typed});
  ASSERT_FALSE(edit());
  EXPECT_EQ(console.row(1), "? " + typed.substr(0, 78));
  EXPECT_EQ(console.row(2), typed.substr(78, 80));
  EXPECT_EQ(console.row(3), typed.substr(158, 80));
  EXPECT_EQ(console.row(4), typed.substr(238));
  EXPECT_EQ(typed.size() - 238, 17u);
  EXPECT_EQ(console.platform.screen().cursorRow, 4);
  EXPECT_EQ(console.platform.screen().cursorColumn, 18);
}

// Editing across a row boundary: the cursor steps from column 1 back to column 80 of the row
// above, and a shortened text leaves blanks behind.
TEST(LineEditor, EditsAcrossTheRowBoundary) {
  Console console{ConsoleOptions{}};
  openAfterPrompt();
  const std::string typed = std::string(77, 'a') + "bcd";  // columns 3..82
  press(console.platform, {typed, kLeft, kLeft, kLeft, kDel});
  ASSERT_FALSE(edit());
  EXPECT_EQ(console.row(1), "? " + std::string(77, 'a') + "c");
  EXPECT_EQ(console.row(2), "d");
  EXPECT_EQ(console.platform.screen().cursorRow, 1);
  EXPECT_EQ(console.platform.screen().cursorColumn, 80);
}

// The cursor never stands beyond the last column: after a byte written into column 80 the byte at
// the editing position (a blank at the end) is written into column 1 of the next row.
TEST(LineEditor, TheCursorWrapsToColumn1AfterTheLastColumn) {
  Console console{ConsoleOptions{}};
  openAfterPrompt();
  press(console.platform, {std::string(78, '1')});
  ASSERT_FALSE(edit());
  EXPECT_EQ(console.platform.screen().cursorRow, 2);
  EXPECT_EQ(console.platform.screen().cursorColumn, 1);
  EXPECT_EQ(console.state.out.cursorColumn, 1);
}

TEST(LineEditor, TheCursorWrapsAtTheBottomByScrollingTheWindow) {
  Console console{ConsoleOptions{}};
  console.cursorAt(24, 1);
  putByte('?');
  putByte(' ');
  press(console.platform, {std::string(79, '1'), kHome, kEnd});
  ASSERT_FALSE(edit());
  EXPECT_EQ(console.row(23), "? " + std::string(78, '1'));
  EXPECT_EQ(console.row(24), "1");
  EXPECT_EQ(console.platform.screen().cursorRow, 24);
  EXPECT_EQ(console.platform.screen().cursorColumn, 2);
}

TEST(LineEditor, A78ByteLineEndingInColumn80LeavesTheRowBelowEmpty) {
  Console console{ConsoleOptions{}};
  press(console.platform, {std::string(77, '0') + "1\r"});
  inputBegin(ByteString(), kOneSingle);
  float value = 0;
  inputSingle(value);
  inputEnd();
  EXPECT_EQ(value, 1.0f);
  printString(ByteString("next"), ItemEnding::endLine);
  EXPECT_EQ(console.row(1), "? " + std::string(77, '0') + "1");
  EXPECT_EQ(console.row(2), "");
  EXPECT_EQ(console.row(3), "next");
}

TEST(LineEditor, CtrlTDrawsAndBlanksTheFunctionKeyLine) {
  Console console{ConsoleOptions{}};
  openAfterPrompt();
  press(console.platform, {"14\x14"});
  ASSERT_FALSE(edit());
  std::string keys;
  for (int key = 1; key <= 9; ++key) keys += std::to_string(key) + "       ";
  keys += "10";
  EXPECT_EQ(console.row(25), keys);
  EXPECT_TRUE(console.state.keyLineOn);
  EXPECT_EQ(console.row(1), "? 14");
  EXPECT_EQ(console.platform.screen().cursorColumn, 5);

  press(console.platform, {"\x14"});
  ASSERT_FALSE(edit());
  EXPECT_EQ(console.row(25), "");
  EXPECT_FALSE(console.state.keyLineOn);
}

TEST(LineEditor, TheKeyLineStaysWhileTheWindowScrolls) {
  Console console{ConsoleOptions{}};
  console.cursorAt(24, 1);
  press(console.platform, {"\x14", std::string(100, '1')});
  ASSERT_FALSE(edit());
  EXPECT_EQ(console.row(25).substr(0, 2), "1 ");
  EXPECT_EQ(console.row(24), std::string(20, '1'));
}

// Ends in RunEnded after the "Hit any key" wait, which takes the key typed after the break.
// Runs the editor until the run ends; a key typed after the report answers the key wait.
int runUntilEnd(const std::vector<Stroke>& keys, Console& console) {
  press(console.platform, keys);
  console.platform.pauseTyping();
  console.platform.type("x");
  return editUntilRunEnds();
}

TEST(LineEditor, CtrlCWritesBreakRightAfterTheText) {
  for (const std::vector<Stroke>& keys :
       {std::vector<Stroke>{"145\x03"}, std::vector<Stroke>{"145", kHome, kLeft, "\x03"}}) {
    Console console{ConsoleOptions{}};
    openAfterPrompt();
    EXPECT_EQ(runUntilEnd(keys, console), 0);
    EXPECT_EQ(console.row(1), "? 145*Break*");
    EXPECT_EQ(console.row(2), kHitAnyKey);
    EXPECT_FALSE(console.state.out.lineOpen);
  }
}

// Ctrl+Break while the editor waits, once the typed keys are used up.
class BreakWhenIdle : public MemoryPlatform {
 public:
  using MemoryPlatform::MemoryPlatform;
  WaitResult waitForKeyOrEvent() override {
    if (!broken_) {
      broken_ = true;
      events().request(events().breakRequest);
      pauseTyping();
      type("x");  // for the key wait after the report
      return WaitResult::event;
    }
    // The poll leaves the event mark set after taking the break, and the key wait of the
    // termination takes no events; a real keyboard delivers the key regardless, so the mark is
    // cleared here for the scripted one to come through.
    events().eventPending.store(0);
    return MemoryPlatform::waitForKeyOrEvent();
  }

 private:
  bool broken_ = false;
};

TEST(LineEditor, ABreakWhileWaitingWritesBreakWhereTheCursorStands) {
  ConsoleOf<BreakWhenIdle> console{ConsoleOptions{}};
  openAfterPrompt();
  console.platform.press(Key::character('1'));
  console.platform.press(Key::character('4'));
  console.platform.press(Key::character('5'));
  console.platform.press(kHome);
  try {
    editLine();
    FAIL() << "the run did not end";
  } catch (const RunEnded& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(console.row(1), "? *Break*");
}

TEST(LineEditor, APauseHoldsTheWaitAndTheResumingKeyIsNotTyped) {
  Console console{ConsoleOptions{}};
  openAfterPrompt();
  press(console.platform, {"14\x13", "95\r"});
  const std::optional<EditedLine> line = edit();
  ASSERT_TRUE(line);
  EXPECT_EQ(lineText(*line), "145");
}

TEST(LineEditor, EnterCopiesTheLineToThePrinterWhenEchoIsOn) {
  Console console{ConsoleOptions{}};
  console.state.printerEcho = true;
  openAfterPrompt();
  press(console.platform, {"145", kHome, "\r"});
  const std::optional<EditedLine> line = edit();
  ASSERT_TRUE(line);
  // The prompt went through the echo; the typed line only through the copy at Enter.
  EXPECT_EQ(console.platform.printerBytes, "? 145");
  EXPECT_EQ(console.row(1), "? 145");
}

TEST(LineEditor, APrinterFailureAtEnterIsReportedAfterTheText) {
  Console console{ConsoleOptions{}};
  openAfterPrompt();
  console.state.printerEcho = true;
  console.platform.printerFailure = error::deviceTimeout;
  EXPECT_EQ(runUntilEnd({"145", kHome, "\r"}, console), kReportedErrorStatus);
  EXPECT_EQ(console.row(1), "? 145");
  EXPECT_EQ(console.row(2).substr(0, 14), "Device timeout");
}

TEST(LineEditor, WithStandardOutputRedirectedTheTypedLineIsCopiedThere) {
  Console console({.consoleIn = true, .consoleOut = false});
  press(console.platform, {"14", kLeft, "\b", kEnd, "5\r"});
  const std::optional<EditedLine> line = edit();
  ASSERT_TRUE(line);
  EXPECT_EQ(console.platform.stdoutBytes, "45");
  EXPECT_EQ(console.row(1), "45");  // the screen still shows what is typed
}

}  // namespace
}  // namespace dmcal::test
