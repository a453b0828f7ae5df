/*
 * Turns calculated diode patterns into the content of a board picture: heading, warnings, 15 cell
 * states for each side, legend and, for a change, notes. channelBoard shows one channel through
 * patternCells; changeBoard compares two through changeCells and counts the work. Position n is
 * pattern bit n, counted from 1 at the low end, and is stored in cells[n - 1]. A set bit is an
 * open position, a clear bit a diode.
 */
#include "picture/board_content.h"

#include <initializer_list>
#include <string>

#include "workbench/channel_text.h"

namespace dmcal::picture {
namespace {

using workbench::ChannelInput;

// A pattern of 0x0005 has positions 1 and 3 open. The bit must be at least 1, or the shift count
// would be negative.
bool isOpen(std::uint16_t pattern, int bit) {
  return pattern >> (bit - 1) & 1U;
}

std::string sideHeading(const char* name, const DiodeSide& side) {
  return std::string(name) + " " + workbench::screenNumber(side.heading) + " MHz, code " +
         workbench::codeText(side.code);
}

}  // namespace

// From 0b0011 to 0b0101, position 1 stays open, 2 loses its open state and becomes fit, 3 becomes
// remove, and 4 to 15 stay diode.
std::array<CellState, 15> changeCells(std::uint16_t from, std::uint16_t to) {
  std::array<CellState, 15> cells{};
  for (int bit = 1; bit <= 15; ++bit) {
    const bool open = isOpen(from, bit), wanted = isOpen(to, bit);
    cells[bit - 1] = open == wanted ? (open ? CellState::open : CellState::diode)
                                    : (open ? CellState::fit : CellState::remove);
  }
  return cells;
}

namespace {

// The text form's count line: "RX: fit 0, remove 3 (6 5 2), keep 12".
std::string countLine(const char* side, const std::array<CellState, 15>& cells) {
  std::string text = side;
  int work = 0;
  for (CellState state : {CellState::fit, CellState::remove}) {
    std::string bits;
    int count = 0;
    for (int bit = 15; bit >= 1; --bit) {
      if (cells[bit - 1] != state) continue;
      ++count;
      if (!bits.empty()) bits += ' ';
      bits += std::to_string(bit);
    }
    work += count;
    text += state == CellState::fit ? ": fit " : ", remove ";
    text += std::to_string(count);
    if (!bits.empty()) text += " (" + bits + ")";
  }
  // Keep covers both unchanged states, diode and open, so the three counts add up to 15: 3 removed
  // and 0 fitted leave 12.
  return text + ", keep " + std::to_string(15 - work);
}

std::string legendCount(const char* text, CellState state, const BoardContent& board) {
  const auto count = [state](const BoardSide& side) {
    long n = 0;
    for (CellState cell : side.cells) n += cell == state;
    return std::to_string(n);
  };
  return std::string(text) + ": RX " + count(board.rx) + ", TX " + count(board.tx);
}

}  // namespace

// The loop stops at 15, so the top bit of the pattern has no effect.
std::array<CellState, 15> patternCells(std::uint16_t pattern) {
  std::array<CellState, 15> cells{};
  for (int bit = 1; bit <= 15; ++bit) {
    cells[bit - 1] = isOpen(pattern, bit) ? CellState::open : CellState::diode;
  }
  return cells;
}

BoardContent channelBoard(const ChannelInput& channel) {
  const DiodeResult& result = channel.result;
  BoardContent board;
  board.heading = sideHeading("RX", result.rx) + "     " + sideHeading("TX", result.tx);
  board.warnings = channel.warnings;
  board.rx = {"RX", patternCells(result.rx.pattern)};
  board.tx = {"TX", patternCells(result.tx.pattern)};
  board.legend = {{CellState::diode, "fit a diode (bit 0)"},
                  {CellState::open, "leave the position open (bit 1)"}};
  return board;
}

BoardContent changeBoard(const ChannelInput& from, const ChannelInput& to) {
  const auto change = [](const DiodeSide& a, const DiodeSide& b) {
    return workbench::screenNumber(a.heading) + " \u2192 " + workbench::screenNumber(b.heading) +
           " MHz";
  };
  BoardContent board;
  board.heading = "RX " + change(from.result.rx, to.result.rx) + "     TX " +
                  change(from.result.tx, to.result.tx);
  // The old channel's warnings come first; one that both channels carry appears twice.
  board.warnings = from.warnings;
  board.warnings.insert(board.warnings.end(), to.warnings.begin(), to.warnings.end());
  // Both sides must be filled before the legend and the notes, which count these cells.
  board.rx = {"RX", changeCells(from.result.rx.pattern, to.result.rx.pattern)};
  board.tx = {"TX", changeCells(from.result.tx.pattern, to.result.tx.pattern)};
  board.legend = {{CellState::fit, legendCount("fit a diode", CellState::fit, board)},
                  {CellState::remove, legendCount("remove the diode", CellState::remove, board)},
                  {CellState::diode, legendCount("keep the diode", CellState::diode, board)},
                  {CellState::open, legendCount("keep open", CellState::open, board)}};
  board.notes = {countLine("RX", board.rx.cells), countLine("TX", board.tx.cells)};
  return board;
}

}  // namespace dmcal::picture
