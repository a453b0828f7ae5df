#include "console/lineedit/line_editor.h"

#include "console/errors/errors.h"
#include "console/lifecycle/lifecycle.h"
#include "console/output/screen_writer.h"
#include "console/output/stream_writer.h"
#include "console/runtime.h"

namespace dmcal {
namespace {

constexpr std::uint8_t kBreak = 0x03;
constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kEnter = 0x0D;

class Editor {
 public:
  Editor() {
    const Runtime& rt = runtime();
    fromKeyboard_ = rt.consoleIn;
    shown_ = rt.consoleIn || rt.consoleOut;
  }

  EditedLine run() {
    runtime().out.lineOpen = true;
    platform().setLineOpen(fromKeyboard_);
    for (;;) {
      const Key key = nextKey();
      if (!key.hasByte()) continue;
      if (key.byte == kEnter) break;
      handle(key.byte);
    }
    finish();
    return line_;
  }

 private:
  Key nextKey() {
    if (!fromKeyboard_) {
      std::uint8_t byte = 0;
      if (!platform().readStdinByte(byte)) endOfInput();
      return Key::character(byte);
    }
    return waitForKey();
  }

  Key waitForKey() {
    Platform& host = platform();
    for (;;) {
      if (host.keyAvailable()) {
        host.screen().cursorShape = CursorShape::hidden;
        return host.takeKey();
      }
      pollKeyEvents();
      if (runtime().breakPending) {
        runtime().breakPending = false;
        stopOnBreak();
      }
      if (host.keyAvailable()) continue;
      host.screen().cursorShape = CursorShape::underline;
      host.waitForKeyOrEvent();
    }
  }

  void handle(std::uint8_t byte) {
    switch (byte) {
      case kBreak:
        closeLine();
        stopOnBreak();
      case kBackspace:
        backspace();
        return;
      case kBell:
        writeStdByte(kBell);
        return;
      default:
        if (byte >= 0x20) enter(byte);
        return;
    }
  }

  void enter(std::uint8_t byte) {
    if (line_.length >= kMaxLineLength) {
      writeStdByte(kBell);
      return;
    }
    line_.text[line_.length++] = byte;
    line_.text[line_.length] = 0;
    if (shown_) {
      screenPutByte(byte);
      keepCursorOnScreen();
    }
  }

  void backspace() {
    if (line_.length == 0) return;
    line_.text[--line_.length] = 0;
    if (shown_) {
      stepLeft();
      screenPutByte(' ');
      stepLeft();
      keepCursorOnScreen();
    }
  }

  // One cell left; from column 1 to the last column of the row above.
  void stepLeft() {
    OutputState& out = runtime().out;
    if (out.cursorColumn > 1) {
      --out.cursorColumn;
    } else if (out.cursorRow > 1) {
      --out.cursorRow;
      out.cursorColumn = out.width;
    }
    syncDisplayCursor();
  }

  // After a byte in the last column the cursor would stand beyond the row: the blank at the
  // editing position goes into column 1 of the next row and the cursor stays there.
  void keepCursorOnScreen() {
    OutputState& out = runtime().out;
    if (out.cursorColumn <= out.width) return;
    screenPutByte(' ');
    stepLeft();
  }

  [[noreturn]] void endOfInput() {
    closeLine();
    raiseError(error::inputPastEnd);
  }

  void closeLine() {
    runtime().out.lineOpen = false;
    platform().setLineOpen(false);
  }

  void finish() {
    closeLine();
    const Runtime& rt = runtime();
    if (!rt.consoleOut) {
      for (int i = 0; i < line_.length; ++i) streamPutByte(line_.text[i]);
    }
    if (rt.printerEcho) {
      for (int i = 0; i < line_.length; ++i) {
        if (DeviceResult error = platform().writePrinter(line_.text[i])) raiseError(error);
      }
    }
  }

  EditedLine line_;
  bool fromKeyboard_ = false;
  bool shown_ = false;
};

}  // namespace

EditedLine editLine() {
  return Editor().run();
}

}  // namespace dmcal
