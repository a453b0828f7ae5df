#include "console/platform/screen/screen_grid.h"

#include <algorithm>

namespace dmcal {

ScreenGrid::ScreenGrid(int width, int height)
    : width_(width),
      height_(height),
      cells_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

void ScreenGrid::scrollUp(int top, int bottom) {
  if (top < 1 || bottom > height_ || top > bottom) return;
  auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(top, 1));
  auto next = cells_.begin() + static_cast<std::ptrdiff_t>(index(top, 1) + width_);
  auto end = cells_.begin() + static_cast<std::ptrdiff_t>(index(bottom, 1) + width_);
  std::copy(next, end, first);
  blankRow(bottom);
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

void ScreenGrid::blankRow(int row) {
  if (row < 1 || row > height_) return;
  auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(row, 1));
  std::fill(first, first + width_, Cell{});
}

void ScreenGrid::clear() {
  std::fill(cells_.begin(), cells_.end(), Cell{});
  scroll_.mixed = true;
}

ScrollRecord ScreenGrid::takeScrollRecord() {
  ScrollRecord record = scroll_;
  scroll_ = ScrollRecord{};
  return record;
}

}  // namespace dmcal
