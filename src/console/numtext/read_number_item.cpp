// Provisional: replaced by the exact reader.
#include <cstdlib>

#include "console/numtext/number_text.h"

namespace dmcal {

NumberItem readNumberItem(const std::uint8_t* line, std::size_t& position) {
  NumberItem item;
  const char* start = reinterpret_cast<const char*>(line + position);
  char* end = nullptr;
  item.value = static_cast<float>(std::strtod(start, &end));
  position += static_cast<std::size_t>(end - start);
  while (line[position] == ' ') ++position;
  item.terminator = line[position];
  if (item.terminator != 0) ++position;
  return item;
}

}  // namespace dmcal
