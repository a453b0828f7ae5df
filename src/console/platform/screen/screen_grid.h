// The cell grid: the one true picture of the screen. The console writes into it; a terminal
// shows a mirror of it. Rows and columns count from 1.
#pragma once

#include <cstdint>
#include <vector>

namespace dmcal {

inline constexpr std::uint8_t kBlankByte = 0x20;
inline constexpr std::uint8_t kNormalAttr = 0x07;

// The two bytes of a GB2312 character: a lead byte, then a trail byte.
constexpr bool isPairLead(std::uint8_t b) {
  return b >= 0xA1 && b <= 0xF7;
}
constexpr bool isPairTrail(std::uint8_t b) {
  return b >= 0xA1 && b <= 0xFE;
}

// The byte a cell is drawn as: 00 looks like a blank.
constexpr std::uint8_t drawnByte(std::uint8_t b) {
  return b == 0x00 ? kBlankByte : b;
}

struct Cell {
  std::uint8_t byte = kBlankByte;
  std::uint8_t attr = kNormalAttr;
  // This lead byte and the trail byte in the next cell were written one right after the other:
  // one character. A pair that the wrap splits, or bytes that only happen to stand side by side,
  // are lone bytes.
  bool pairStart = false;
  friend bool operator==(const Cell&, const Cell&) = default;
};

enum class CursorShape : std::uint8_t { hidden, underline, block, terminalDefault };

// A scroll of a row range that happened since the mirror last looked; lets a terminal renderer
// send a real scroll instead of redrawing every row.
struct ScrollRecord {
  int top = 0;  // 0: no scroll recorded
  int bottom = 0;
  int count = 0;
  bool mixed = false;  // scrolls of different ranges happened; no shortcut possible
};

// Told before an erase (a clear, a scroll, a blanked row) takes the text out of rows top..bottom,
// while the grid still holds it. A mirror that sees the grid only when it is shown can keep
// what it would otherwise never see: a teletype cannot show a row again once it has gone.
class EraseWatcher {
 public:
  virtual void beforeErase(int top, int bottom) = 0;

 protected:
  ~EraseWatcher() = default;
};

class ScreenGrid {
 public:
  ScreenGrid(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  Cell& at(int row, int column) { return cells_[index(row, column)]; }
  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }

  // Writes a byte as the next one of a run of text: right after a lead byte in the cell to its
  // left it makes a pair with it. A cell written anew leaves any pair it was part of.
  void write(int row, int column, std::uint8_t byte, std::uint8_t attr = kNormalAttr);
  // An end of line: the next byte written starts afresh, wherever it goes.
  void endTextRun();

  // Rows top+1..bottom move up one row; row top is lost; row bottom becomes blank.
  void scrollUp(int top, int bottom);
  void blankRow(int row) { blankRows(row, row); }
  void blankRows(int top, int bottom);
  void clear();

  // At most one watcher; nullptr: none.
  void watchErases(EraseWatcher* watcher) { eraseWatcher_ = watcher; }

  // Where the terminal should show its cursor, and how; independent of the console's own
  // notion of the output position (which may be a pending wrap at width + 1).
  int cursorRow = 1;
  int cursorColumn = 1;
  CursorShape cursorShape = CursorShape::hidden;

  ScrollRecord takeScrollRecord();

 private:
  void aboutToErase(int top, int bottom) {
    if (eraseWatcher_ != nullptr) eraseWatcher_->beforeErase(top, bottom);
  }
  std::size_t index(int row, int column) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(column - 1);
  }

  int width_;
  int height_;
  std::vector<Cell> cells_;
  ScrollRecord scroll_;
  EraseWatcher* eraseWatcher_ = nullptr;
  // The last byte written, when it was a lead byte still waiting for its trail.
  int leadRow_ = 0;
  int leadColumn_ = 0;
};

}  // namespace dmcal
