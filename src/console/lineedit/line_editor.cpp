#include "console/lineedit/line_editor.h"

#include <optional>

#include "console/bytestring.h"
#include "console/errors/errors.h"
#include "console/lifecycle/lifecycle.h"
#include "console/lineedit/key_bindings.h"
#include "console/lineedit/line_text.h"
#include "console/lineedit/line_view.h"
#include "console/output/screen_writer.h"
#include "console/output/stream_writer.h"
#include "console/runtime.h"

namespace dmcal {
namespace {

void ringBell() {
  writeStdByte(kBel);
}

// The wait for a key at the keyboard. While none is there the keyboard events are taken (a pause
// holds the wait) and the cursor shows the mode: an underline for overwrite, a block for insert;
// it is hidden again once the key is taken. No key comes back when a break was taken: the caller
// stops the run.
std::optional<Key> waitForEditKey(bool insertMode) {
  Platform& host = platform();
  ScreenGrid& grid = host.screen();
  for (;;) {
    if (host.keyAvailable()) {
      grid.cursorShape = CursorShape::hidden;
      return host.takeKey();
    }
    pollKeyEvents();
    if (runtime().breakPending) {
      runtime().breakPending = false;
      grid.cursorShape = CursorShape::hidden;
      return std::nullopt;
    }
    if (host.keyAvailable()) continue;
    grid.cursorShape = insertMode ? CursorShape::block : CursorShape::underline;
    settleStream();  // the prompt of a redirected standard output is out while the user types
    host.waitForKeyOrEvent();
  }
}

// While a line is open every byte of it is a cell on the screen (control bytes show as glyphs),
// and the keyboard hands the interrupt key to the editor as its Ctrl+C byte.
class OpenLine {
 public:
  explicit OpenLine(bool fromKeyboard) {
    runtime().out.lineOpen = true;
    platform().setLineOpen(fromKeyboard);
  }
  ~OpenLine() { close(); }
  OpenLine(const OpenLine&) = delete;
  OpenLine& operator=(const OpenLine&) = delete;

  // Before the run ends from inside the line, so that its termination sees no open line.
  void close() {
    if (!open_) return;
    open_ = false;
    runtime().out.lineOpen = false;
    platform().setLineOpen(false);
  }

 private:
  bool open_ = true;
};

// Typed bytes collected while more keys wait (or, from a redirected input, always), so that a
// burst goes into the text, and onto the screen, at once.
class PendingGroup {
 public:
  static constexpr int kSize = 16;
  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == kSize; }
  void add(std::uint8_t byte) { bytes_[count_++] = byte; }
  std::span<const std::uint8_t> bytes() const {
    return std::span(bytes_, static_cast<std::size_t>(count_));
  }
  void clear() { count_ = 0; }

 private:
  std::uint8_t bytes_[kSize] = {};
  int count_ = 0;
};

// The line is drawn on the screen unless neither standard handle is the console.
bool lineVisible() {
  return runtime().consoleIn || runtime().consoleOut;
}

class Editor {
 public:
  Editor() : fromKeyboard_(runtime().consoleIn), open_(fromKeyboard_), view_(lineVisible()) {
    if (lineVisible()) platform().screen().cursorShape = CursorShape::hidden;
  }

  EditedLine run() { return fromKeyboard_ ? readKeys() : readStandardInput(); }

 private:
  // A typed group goes in once no further key is waiting.
  EditedLine readKeys() {
    for (;;) {
      if (!platform().keyAvailable()) putGroup();
      const std::optional<Key> key = waitForEditKey(text_.insert);
      if (!key) stopWhereTheCursorStands();
      if (handle(keyAction(*key), key->byte)) return text_.line;
    }
  }

  // No key is tested for: bytes go in by groups of 16, before the next action, or when the input
  // makes the editor wait.
  EditedLine readStandardInput() {
    for (;;) {
      std::uint8_t byte = 0;
      // A program that answers the prompt only once it has read it must have it first; and what
      // came of a line that is slow to come is on the screen while the rest is awaited.
      settleStream();
      if (!group_.empty() && runtime().consoleOut && !platform().stdinReady()) putGroup();
      if (DeviceResult result = platform().readStdinByte(byte)) stopReading(result);
      if (handle(byteAction(byte), byte)) return text_.line;
    }
  }

  // True when the line is finished.
  bool handle(Action action, std::uint8_t byte) {
    if (action == Action::drop) return false;
    if (action == Action::enterByte) {
      if (group_.full()) putGroup();
      group_.add(byte);
      return false;
    }
    putGroup();
    if (endsInsertMode(action)) text_.insert = false;
    switch (action) {
      case Action::finishLine:
        finishLine();
        return true;
      case Action::breakLine:
        stopAfterText();
      case Action::ringBell:
        ringBell();
        return false;
      case Action::toggleKeyLine:
        runtime().keyLineOn = !runtime().keyLineOn;
        drawKeyLine();
        return false;
      default:
        if (!applyEdit(action, text_)) ringBell();
        view_.show(text_);
        return false;
    }
  }

  void putGroup() {
    if (group_.empty()) return;
    if (!enterBytes(text_, group_.bytes())) ringBell();
    group_.clear();
    view_.show(text_);
  }

  void moveToEnd() {
    moveEnd(text_);
    view_.show(text_);
  }

  // Enter with the cursor inside the text counts as Enter at its end: the output that follows
  // starts below the last row of the text, and the copy is the whole text. The cursor goes to the
  // end first, so that a printer failure is reported after the text rather than over it.
  void finishLine() {
    moveToEnd();
    open_.close();
    copyLine();
  }

  // Standard output that is not the console gets the line it did not see typed; the printer
  // gets it when print echo is on.
  void copyLine() {
    const Runtime& rt = runtime();
    const EditedLine& line = text_.line;
    if (!rt.consoleOut) {
      for (int i = 0; i < line.length; ++i) streamPutByte(line.text[i]);
    }
    if (rt.printerEcho) {
      settleStream();  // a printer write may block
      for (int i = 0; i < line.length; ++i) {
        if (DeviceResult error = platform().writePrinter(line.text[i])) raiseDeviceError(error);
      }
    }
  }

  // Ctrl+C: "*Break*" goes right after the text, wherever the cursor stood in it.
  [[noreturn]] void stopAfterText() {
    moveToEnd();
    open_.close();
    stopOnBreak();
  }

  // A break taken while waiting: "*Break*" where the cursor stands.
  [[noreturn]] void stopWhereTheCursorStands() {
    open_.close();
    stopOnBreak();
  }

  // The end of input, a failed read or a break while the input was awaited: the bytes read for
  // this line are lost; what was read is on the screen up to the report, or up to "*Break*".
  [[noreturn]] void stopReading(DeviceResult result) {
    putGroup();
    moveToEnd();
    open_.close();
    raiseDeviceError(result == kEndOfInput ? error::inputPastEnd : result);
  }

  bool fromKeyboard_;
  OpenLine open_;
  LineText text_;
  PendingGroup group_;
  LineView view_;
};

}  // namespace

EditedLine editLine() {
  return Editor().run();
}

}  // namespace dmcal
