/*
 * Marks each row with its own digit, scrolls part of the grid once, then checks the cells and the
 * recorded scroll count.
 */
#include "console/platform/screen/screen_grid.h"

#include <gtest/gtest.h>

namespace dmcal::test {
namespace {

TEST(ScreenGrid, ScrollMovesRowsUpAndBlanksTheBottomOfTheRange) {
  // Width 3, height 4: row 4 lies below the scrolled range and must keep its '4'.
  ScreenGrid grid(3, 4);
  for (int row = 1; row <= 4; ++row) grid.at(row, 1).byte = static_cast<std::uint8_t>('0' + row);
  grid.scrollUp(1, 3);
  EXPECT_EQ(grid.at(1, 1).byte, '2');
  EXPECT_EQ(grid.at(2, 1).byte, '3');
  EXPECT_EQ(grid.at(3, 1).byte, ' ');
  EXPECT_EQ(grid.at(4, 1).byte, '4');
  EXPECT_EQ(grid.takeScrollRecord().count, 1);
}

}  // namespace
}  // namespace dmcal::test
