// What a board picture shows, made from the workbench's channel results: the single channel's
// diodes, or the work that moves a board from one channel to another.
#pragma once

#include "picture/board_layout.h"
#include "workbench/frequency.h"

namespace dmcal::picture {

// A diode where the pattern has 0, open where it has 1.
BoardContent channelBoard(const workbench::ChannelInput& channel);

// Per position: fit (1 to 0), remove (0 to 1), keep the diode (0 to 0) or keep open (1 to 1).
BoardContent changeBoard(const workbench::ChannelInput& from, const workbench::ChannelInput& to);

// The state of each position of a pattern (bit 1 first).
std::array<CellState, 15> patternCells(std::uint16_t pattern);
// The work at each position that moves a board from pattern `from` to `to` (bit 1 first).
std::array<CellState, 15> changeCells(std::uint16_t from, std::uint16_t to);

}  // namespace dmcal::picture
