// The header in front of a program module, as the run-time reads it: the module's name for
// reports, where its statement-number table is, and its option word.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace dmcal {

struct StatementEntry {
  std::uint16_t position;  // where the statement's first action stands in the module's code
  std::uint16_t number;
};

struct ModuleHeader {
  std::uint8_t reserved[2];
  char name[8];                          // ASCII, padded on the right with spaces
  std::uint16_t statementTablePosition;  // 0: the module has no table
  std::uint16_t variablesStart;
  std::uint16_t variablesEnd;
  std::uint16_t extraStack;
  std::uint16_t moduleFlags;  // bit 0: poll keyboard events at every statement start
  // The table itself, ended by an entry whose position is 0.
  const StatementEntry* statementTable;
};

inline constexpr std::uint16_t kPollEventsFlag = 0x0001;

// The statement whose code holds `offset`: among the entries strictly below it, the greatest
// position, and of those sharing it the greatest number. None when no entry lies below.
std::optional<std::uint16_t> lookupStatement(const StatementEntry* table, std::uint16_t offset);

}  // namespace dmcal
