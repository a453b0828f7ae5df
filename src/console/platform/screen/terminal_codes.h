// What a terminal understands, and the bytes of the control sequences the mirror sends, made from
// that description: terminfo's parameter notation is expanded by the terminal library (tiparm, a
// string function with no terminal state), and each $<...> padding becomes the pad bytes the
// description holds for it. The list of the sequences, and what each is used for, heads
// terminal_mirror.h. Rows and columns count from 1.
//
// Each operation appends its bytes and returns true, or appends nothing and returns false when
// the terminal has no way to do it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/platform/screen/screen_grid.h"

namespace dmcal {

// ---- The description ----
// What a terminal understands, as plain strings: its terminfo capabilities in terminfo's own
// notation (parameters as %p1 %d ..., padding as $<n>), read once at start-up (host/terminfo_entry)
// or, when TERM is unset or unknown, the xterm-compatible set below. An empty string is a
// capability the terminal does not have. TerminalCodes turns them into bytes.
struct TerminalDescription {
  std::string name;

  // Cursor movement. Without cursorAddress the terminal is a teletype (see teletype_painter.h).
  std::string cursorAddress;                      // cup (row, column, both from 0)
  std::string cursorHome;                         // home
  std::string columnAddress;                      // hpa (column from 0)
  std::string up, down, right, left;              // cuu cud cuf cub (count)
  std::string upOne, downOne, rightOne, leftOne;  // cuu1 cud1 cuf1 cub1
  std::string carriageReturn;                     // cr
  std::string scrollForward;  // ind: one row down, scrolling at the bottom of the region
  std::string scrollRegion;   // csr (top, bottom, both from 0)
  // The xterm-compatible set's short form of the whole-screen region; a terminfo entry has
  // none and gets csr over all rows.
  std::string wholeScreenRegion;

  // Erasing.
  std::string clearScreen;         // clear: erase everything, cursor home
  std::string clearToEndOfScreen;  // ed
  std::string clearToEndOfLine;    // el

  // Colours and the cursor.
  std::string attributesOff;           // sgr0
  std::string foreground, background;  // setaf setab (ANSI colour number)
  std::string bold, blink;
  std::string cursorInvisible, cursorNormal, cursorVisible;  // civis cnorm cvvis
  std::string setCursorStyle, resetCursorStyle;              // Ss (DECSCUSR number), Se

  std::string audibleBell;  // bel

  // Padding: each $<...> the capabilities hold, with the bytes the terminal library sends for
  // it at this terminal's speed (pad characters; nothing where it needs none).
  std::vector<std::pair<std::string, std::string>> padding;

  // The sequences of an xterm-compatible (ECMA-48) terminal, with default parameters left out.
  static TerminalDescription xtermCompatible();
};

// ---- The bytes ----

// What the terminal's cursor shows, as far as the mirror knows.
struct CursorLook {
  std::optional<bool> visible;  // nullopt: not known
  std::optional<CursorShape> shape;
  bool shapeSet =
      false;  // a shape of the run's own (Ss) was sent since the user's was last put back
};

class TerminalCodes {
 public:
  explicit TerminalCodes(TerminalDescription description = TerminalDescription::xtermCompatible());

  const TerminalDescription& description() const { return d_; }
  // A terminal without cursor addressing is drawn as a teletype.
  bool addressable() const { return !d_.cursorAddress.empty(); }
  bool canScrollRegion() const { return !d_.scrollRegion.empty(); }
  bool canScrollForward() const { return !d_.scrollForward.empty(); }
  bool canClearToEndOfLine() const { return !d_.clearToEndOfLine.empty(); }

  bool cursorTo(int row, int column, std::string& out) const;
  bool cursorUp(int count, std::string& out) const;
  bool cursorDown(int count, std::string& out) const;
  bool cursorRight(int count, std::string& out) const;
  bool cursorLeft(int count, std::string& out) const;
  bool cursorToColumn(int column, std::string& out) const;
  bool carriageReturn(std::string& out) const { return put(d_.carriageReturn, out); }
  // One row down to column 1 of the next row is carriageReturn then this; above the bottom row
  // of the scrolling region it never scrolls.
  bool lineFeed(std::string& out) const { return put(d_.scrollForward, out); }

  bool scrollRegion(int top, int bottom, std::string& out) const;
  bool wholeScreenRegion(int rows, std::string& out) const;

  // Erase the screen and put the cursor home; in the colours in force.
  bool clearScreen(std::string& out) const;
  bool clearToEndOfLine(std::string& out) const { return put(d_.clearToEndOfLine, out); }

  // The terminal's own colours (attribute 07), or a PC attribute's colours where the terminal
  // has them.
  void attribute(std::uint8_t attr, std::string& out) const;
  void attributesOff(std::string& out) const { put(d_.attributesOff, out); }
  bool bell(std::string& out) const { return put(d_.audibleBell, out); }

  // Brings the cursor from `look` to hidden, or to shown in `shape`; `look` follows. The move
  // to the cursor's place comes between the two calls of a shown cursor.
  void cursorBeforeMove(CursorShape shape, CursorLook& look, std::string& out) const;
  void cursorAfterMove(CursorShape shape, CursorLook& look, std::string& out) const;

  // The terminal sets cursor shapes itself (Ss): only then does the run change the user's.
  bool setsCursorShape() const { return !d_.setCursorStyle.empty(); }
  // The shape the user's terminal had at start-up, as it answered (a DECSCUSR number), put back
  // at the end of a run that changed it. Without it, the entry's own Se puts back a shape.
  void setUserShape(int decscusr) { userShape_ = decscusr; }

  // Colours off and the cursor shown: what a fatal signal sends before the process ends; then
  // shapeRestore() where the run has changed the cursor's shape.
  std::string restoreSequence() const;
  std::string shapeRestore() const;

 private:
  bool put(const std::string& capability, std::string& out) const;
  bool put(const std::string& capability, int p1, int p2, std::string& out) const;
  void appendPadded(const char* expanded, std::string& out) const;
  void putUserShape(std::string& out) const;
  bool move(const std::string& parameterised, const std::string& single, int count,
            std::string& out) const;

  TerminalDescription d_;
  std::string show_;  // what shows the cursor hidden by civis: see the constructor
  std::optional<int> userShape_;
};

}  // namespace dmcal
