#include "console/lineedit/line_view.h"

#include "console/output/screen_writer.h"
#include "console/runtime.h"

namespace dmcal {
namespace {

constexpr std::uint8_t kBlank = 0x20;

// One cell left; from column 1 to the last column of the row above. A full row's pending wrap
// (column W + 1) stands for the cell after the last one, so one step takes it to column W.
void stepLeft(int cells) {
  OutputState& out = runtime().out;
  for (int i = 0; i < cells; ++i) {
    if (out.cursorColumn > 1) {
      --out.cursorColumn;
    } else if (out.cursorRow > 1) {
      --out.cursorRow;
      out.cursorColumn = out.width;
    }
  }
  syncDisplayCursor();
}

void writeBytes(const std::uint8_t* bytes, int from, int to) {
  for (int i = from; i < to; ++i) screenPutByte(bytes[i]);
}

}  // namespace

LineView::LineView(bool visible) : visible_(visible) {
  if (visible_) keepCursorOnRow(LineText{});
}

void LineView::show(LineText& text) {
  const int changedFrom = text.changedFrom;
  text.changedFrom = kUnchanged;
  if (!visible_) return;
  if (changedFrom == kUnchanged) {
    moveTo(text, text.cursor);
  } else {
    moveTo(text, changedFrom);
    writeBytes(text.line.text, changedFrom, text.length());
    const int blanks = shownLength_ - text.length();
    for (int i = 0; i < blanks; ++i) screenPutByte(kBlank);
    stepLeft(std::max(blanks, 0) + text.length() - text.cursor);
  }
  shownCursor_ = text.cursor;
  shownLength_ = text.length();
  keepCursorOnRow(text);
}

// The bytes up to `position` that the cursor passes on its way right are unchanged, so writing
// them again is how it moves.
void LineView::moveTo(const LineText& text, int position) {
  if (position < shownCursor_) {
    stepLeft(shownCursor_ - position);
  } else {
    writeBytes(text.line.text, shownCursor_, position);
  }
  shownCursor_ = position;
}

// The cursor is never left beyond the last column: after a byte in the last column, the byte at
// the editing position (a blank at the end of the text, not part of it) goes into column 1 of the
// next row, scrolling the window when that row is below it, and the cursor stands there.
void LineView::keepCursorOnRow(const LineText& text) {
  const OutputState& out = runtime().out;
  if (out.cursorColumn <= out.width) return;
  screenPutByte(text.cursor < text.length() ? text.line.text[text.cursor] : kBlank);
  stepLeft(1);
}

}  // namespace dmcal
