#include "console/platform/screen/screen_grid.h"

#include <algorithm>

namespace dmcal {

ScreenGrid::ScreenGrid(int width, int height)
    : width_(width),
      height_(height),
      cells_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

void ScreenGrid::write(int row, int column, std::uint8_t byte, std::uint8_t attr) {
  // The byte after a lead byte in reading order is its trail when it can be one. The two make
  // one character when they stand in one row; when the wrap split them they are lone halves,
  // and the trail is still used up, so that the pairs after it stay as they were written.
  const bool next = (row == leadRow_ && column == leadColumn_ + 1) ||
                    (leadColumn_ == width_ && row == leadRow_ + 1 && column == 1);
  const bool trail = leadRow_ != 0 && next && isPairTrail(byte);
  if (column > 1) at(row, column - 1).pairStart = trail && row == leadRow_;
  at(row, column) = Cell{byte, attr};
  if (!trail && isPairLead(byte)) {
    leadRow_ = row;
    leadColumn_ = column;
  } else {
    endTextRun();
  }
}

void ScreenGrid::endTextRun() {
  leadRow_ = leadColumn_ = 0;
}

void ScreenGrid::scrollUp(int top, int bottom) {
  if (top < 1 || bottom > height_ || top > bottom) return;
  aboutToErase(top, top);
  // A lead byte waiting for its trail moves with its row.
  if (leadRow_ == top) {
    endTextRun();
  } else if (leadRow_ > top && leadRow_ <= bottom) {
    --leadRow_;
  }
  auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(top, 1));
  auto next = cells_.begin() + static_cast<std::ptrdiff_t>(index(top, 1) + width_);
  auto end = cells_.begin() + static_cast<std::ptrdiff_t>(index(bottom, 1) + width_);
  std::copy(next, end, first);
  std::fill(end - width_, end, Cell{});
  if (scroll_.top == 0 && !scroll_.mixed) {
    scroll_.top = top;
    scroll_.bottom = bottom;
    scroll_.count = 1;
  } else if (scroll_.top == top && scroll_.bottom == bottom) {
    ++scroll_.count;
  } else {
    scroll_.mixed = true;
  }
}

void ScreenGrid::blankRows(int top, int bottom) {
  top = std::max(top, 1);
  bottom = std::min(bottom, height_);
  if (top > bottom) return;
  aboutToErase(top, bottom);
  if (leadRow_ >= top && leadRow_ <= bottom) endTextRun();
  auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(top, 1));
  auto end = cells_.begin() + static_cast<std::ptrdiff_t>(index(bottom, 1) + width_);
  std::fill(first, end, Cell{});
}

void ScreenGrid::clear() {
  aboutToErase(1, height_);
  endTextRun();
  std::fill(cells_.begin(), cells_.end(), Cell{});
  scroll_.mixed = true;
}

ScrollRecord ScreenGrid::takeScrollRecord() {
  ScrollRecord record = scroll_;
  scroll_ = ScrollRecord{};
  return record;
}

}  // namespace dmcal
