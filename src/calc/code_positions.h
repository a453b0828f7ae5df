// Where each statement starts in the main program's code. Positions grow in code order; every
// action of a statement lies after its start and before the next statement's, so the statement
// lookup of a report finds the statement whose action failed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/errors/module_header.h"

namespace dmcal {

// The statements in the order their code stands.
inline constexpr std::array<std::uint16_t, 45> kStatementOrder = {
    1,  2,  3,  4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  15,  20,
    21, 22, 23, 24,  25,  26,  40,  45,  50,  51,  52,  54,  55,  60,  70,
    75, 80, 90, 100, 110, 120, 130, 135, 136, 140, 150, 151, 155, 157, 160};

inline constexpr std::uint16_t kCodeBase = 0x0030;
// Room for the actions of the longest statement (the table row makes 24 calls).
inline constexpr std::uint16_t kStatementSpan = 0x40;

constexpr std::uint16_t statementStart(std::uint16_t number) {
  for (std::size_t i = 0; i < kStatementOrder.size(); ++i) {
    if (kStatementOrder[i] == number)
      return static_cast<std::uint16_t>(kCodeBase + i * kStatementSpan);
  }
  return 0;
}

// One entry per statement and the closing entry of position 0.
inline constexpr std::array<StatementEntry, kStatementOrder.size() + 1> makeStatementTable() {
  std::array<StatementEntry, kStatementOrder.size() + 1> table{};
  for (std::size_t i = 0; i < kStatementOrder.size(); ++i) {
    table[i] = StatementEntry{statementStart(kStatementOrder[i]), kStatementOrder[i]};
  }
  return table;
}

inline constexpr auto kStatementTable = makeStatementTable();

}  // namespace dmcal
