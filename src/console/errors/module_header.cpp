/*
 * Finds the statement number for a code offset by scanning the whole table, so its entries may
 * stand in any order.
 */
#include "console/errors/module_header.h"

namespace dmcal {

std::optional<std::uint16_t> lookupStatement(const StatementEntry* table, std::uint16_t offset) {
  std::optional<StatementEntry> best;
  for (const StatementEntry* entry = table; entry->position != 0; ++entry) {
    // With entries at 10 and 20, offset 20 still belongs to the one at 10.
    if (entry->position >= offset) continue;
    if (!best || entry->position > best->position ||
        (entry->position == best->position && entry->number > best->number)) {
      best = *entry;
    }
  }
  if (!best) return std::nullopt;
  return best->number;
}

}  // namespace dmcal
