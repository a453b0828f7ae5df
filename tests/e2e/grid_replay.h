// The program's own cell grids, as DMCAL_DEBUG_GRID records them at every present, against what
// a terminal shows: the raw bytes the program sent are played into a fresh emulated screen up to
// the end of each present's frame, and the screen must then show exactly that grid (the part
// that fits), converted the way a UTF-8 terminal should draw it:
//   20-7E as themselves, 00 as a blank, 01-1F and 7F as the PC's glyphs,
//   a GB2312 pair (lead A1-F7, trail A1-FE, written as a pair) as its character in two cells,
//   any other byte (a lone half, an unassigned pair, a pair cut off by the last column) as U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "emulated_screen.h"

namespace dmcal::test {

struct GridRecord {
  int rows = 0;
  int columns = 0;
  int cursorRow = 0;
  int cursorColumn = 0;
  int cursorShape = 0;  // 0 hidden, 1 underline, 2 block, 3 the terminal's default
  std::size_t frameBytes = 0;
  std::vector<std::uint8_t> cells;  // (byte, attribute, pair start) per cell, row by row

  std::uint8_t byte(int row, int column) const { return cells[index(row, column)]; }
  std::uint8_t attr(int row, int column) const { return cells[index(row, column) + 1]; }
  bool pairStart(int row, int column) const { return cells[index(row, column) + 2] != 0; }

 private:
  std::size_t index(int row, int column) const {
    return 3 * (static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns) +
                static_cast<std::size_t>(column - 1));
  }
};

// Reads every record of a dump file; a torn or malformed file gives what was whole before it
// and sets `error`.
std::vector<GridRecord> readGridDump(const std::string& path, std::string& error);

// Compares the emulated screen with the grid's visible part; "" when they agree, otherwise the
// first difference.
std::string compareWithGrid(const EmulatedScreen& screen, const GridRecord& grid);

// Plays `log` into a fresh screen of the terminal's size and compares it with each record at the
// end of that record's frame; also checks that the frames account for every byte of the log but
// an allowed tail (what a signal handler sends on the way out). Raw mode turns the terminal's
// output processing off, so the log holds the frames' bytes exactly. "" when all agree.
std::string replayAgainstGrids(const std::string& log, const std::vector<GridRecord>& records,
                               int terminalRows, int terminalColumns,
                               const std::string& allowedTail = std::string());

// The grid as text, for failure messages.
std::string gridText(const GridRecord& grid);

// The UTF-8 form of one cell byte drawn alone.
std::string glyphOf(std::uint8_t byte);

}  // namespace dmcal::test
