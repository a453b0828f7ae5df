// The screen model: what print items, tabulation, wrapping, scrolling and the clear screen leave
// in the cells, and what the stream receives when standard output is not the terminal.
#include <gtest/gtest.h>

#include <string>

#include "console/output/console_output.h"
#include "support/console_fixture.h"

namespace dmcal::test {
namespace {

constexpr ItemEnding stay = ItemEnding::stay;
constexpr ItemEnding endLine = ItemEnding::endLine;

class OutputTest : public ::testing::Test, public test::Console {
 protected:
  // Hides Console::start() so that each test picks screen or stream output before the console
  // starts.
  void start(bool consoleOut = true) {
    platform.consoleOut = consoleOut;
    Console::start();
  }
  int cursorRow() const { return state.out.cursorRow; }
  int cursorColumn() const { return state.out.cursorColumn; }
  void moveTo(int column) {
    tabTo(column);
    printString("", stay);
  }
};

// Columns 55 to 80 hold exactly 26 bytes. Column 81 stands for a full row whose wrap has not
// happened yet.
TEST_F(OutputTest, ItemThatFitsExactlyStaysAndLeavesAPendingWrap) {
  start();
  moveTo(55);
  printString(std::string(26, 'x'), stay);
  EXPECT_EQ(cursorRow(), 1);
  EXPECT_EQ(cursorColumn(), 81);
  putByte('y');  // the pending wrap is taken by the next byte
  EXPECT_EQ(row(2), "y");
  EXPECT_EQ(cursorColumn(), 2);
}

// The line end uses up the pending wrap; taking both would leave the cursor on row 3.
TEST_F(OutputTest, EndOfLineAfterAFullRowMovesDownOnlyOnce) {
  start();
  printString(std::string(80, 'x'), endLine);
  EXPECT_EQ(cursorRow(), 2);
  EXPECT_EQ(cursorColumn(), 1);
}

// From column 55, 27 bytes would need column 81, so the whole item moves down instead of being
// split.
TEST_F(OutputTest, ItemOneByteTooLongMovesToTheNextRow) {
  start();
  moveTo(55);
  printString(std::string(27, 'x'), stay);
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(2), std::string(27, 'x'));
}

// Moving down could not make 85 bytes fit, so the item is split as 80 + 5.
TEST_F(OutputTest, ItemLongerThanTheRowFromColumnOneWrapsInPlace) {
  start();
  printString(std::string(85, 'x'), stay);
  EXPECT_EQ(row(1), std::string(80, 'x'));
  EXPECT_EQ(row(2), std::string(5, 'x'));
}

struct TabCase {
  int start;  // column before
  int n;
  int row;     // row after
  int column;  // column after
};

class TabTest : public OutputTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabTest, MovesRightOrToANewLine) {
  const TabCase c = GetParam();
  start();
  // Filling start − 1 columns puts the cursor at the start column; for 81 this is a full row with
  // its wrap pending.
  printString(std::string(c.start - 1, 'x'), stay);
  tabTo(c.n);
  EXPECT_EQ(cursorRow(), c.row);
  EXPECT_EQ(cursorColumn(), c.column);
}

// Targets wrap at 80 columns, so 85 means column 5, and targets below 1 mean column 1. Hence 0
// from column 5 lies behind and takes a new row, while −3 from column 1 moves nothing.
INSTANTIATE_TEST_SUITE_P(Columns, TabTest,
                         ::testing::Values(TabCase{1, 25, 1, 25}, TabCase{17, 18, 1, 18},
                                           TabCase{19, 19, 1, 19},  // already there: nothing
                                           TabCase{30, 10, 2, 10},  // behind: a new line
                                           TabCase{1, 85, 1, 5},    // modulo the width
                                           TabCase{5, 0, 2, 1}, TabCase{1, -3, 1, 1},
                                           TabCase{81, 10, 2, 10}));  // pending wrap counts as W

// The item " 9 " fills columns 15 to 17, and the tab skips column 18 to put "=" in column 19.
TEST_F(OutputTest, NumberItemsCarryASignPositionAndATrailingSpace) {
  start();
  moveTo(15);
  printSingle(9, stay);
  tabTo(19);
  printString("=", stay);
  EXPECT_EQ(row(1), std::string(14, ' ') + " 9  =");
}

TEST_F(OutputTest, BottomOfTheWindowScrollsRowsAboveButNotTheLastRow) {
  start();
  clearScreen(-1);
  // Placed after the clear, which blanks row 25 too.
  platform.screen().at(25, 1).byte = 'K';
  // The first 23 line ends reach row 24. The last one scrolls rows 1 to 24 up by one, so "1" is
  // lost and "24" lands on row 23.
  for (int i = 1; i <= 24; ++i) printString(std::to_string(i), endLine);
  EXPECT_EQ(row(1), "2");
  EXPECT_EQ(row(23), "24");
  EXPECT_EQ(row(24), "");
  EXPECT_EQ(row(25), "K");
  EXPECT_EQ(cursorRow(), 24);
}

TEST_F(OutputTest, ClearScreenBlanksEveryRowAndHomesTheCursor) {
  start();
  for (int i = 0; i < 30; ++i) printString(std::string(80, 'x'), stay);
  // Put straight into the cell, because printed output scrolls above row 25 and would leave that
  // row untested.
  platform.screen().at(25, 3).byte = 'K';
  clearScreen(-1);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(row(r), "") << "row " << r;
  EXPECT_EQ(cursorRow(), 1);
  EXPECT_EQ(cursorColumn(), 1);
}

// The 90 bytes stay on one line although they exceed the row width. The expected bytes also show
// that the clear sends nothing to the stream, and the empty row 1 that the screen gets no copy.
TEST_F(OutputTest, StreamModeWritesBytesAndCrLfWithoutWrapping) {
  start(/*consoleOut=*/false);
  clearScreen(-1);
  printString(std::string(45, 'a'), endLine);
  tabTo(10);
  printString("RX=", stay);
  printString(std::string(90, 'b'), endLine);  // starts beyond column 1: a new line first
  EXPECT_EQ(platform.stdoutBytes, std::string(45, 'a') + "\r\n" + std::string(9, ' ') + "RX=\r\n" +
                                      std::string(90, 'b') + "\r\n");
  EXPECT_EQ(row(1), "");
}

// The tab from column 3 to column 5 reaches the printer as two blanks. Echo is on before the
// clear, so the test also shows that clearing sends the printer nothing.
TEST_F(OutputTest, PrintEchoCopiesScreenBytesAndLineEndsToThePrinter) {
  start();
  state.printerEcho = true;
  clearScreen(-1);
  printString("ab", stay);
  tabTo(5);
  printString("c", endLine);
  EXPECT_EQ(platform.printerBytes, "ab  c\r\n");
}

}  // namespace
}  // namespace dmcal::test
