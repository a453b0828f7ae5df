// Shows the line being edited on the screen, starting where the screen cursor stood when the line
// was opened. The view never stores where the text lies on the screen: it keeps only the editing
// position and the length it last showed, and moves the screen cursor relative to them, left one
// cell at a time and right only by writing bytes, so wrapping and scrolling stay the screen's.
#pragma once

#include "console/lineedit/line_text.h"

namespace dmcal {

class LineView {
 public:
  // An invisible view draws nothing (neither standard input nor standard output is the console).
  explicit LineView(bool visible);

  // Brings the screen up to the text after an action and clears its change mark: writes from the
  // first changed position to the end, blanks where a shortened text stood, then steps back to the
  // editing position.
  void show(LineText& text);

 private:
  void moveTo(const LineText& text, int position);
  void keepCursorOnRow(const LineText& text);

  bool visible_;
  int shownCursor_ = 0;
  int shownLength_ = 0;
};

}  // namespace dmcal
