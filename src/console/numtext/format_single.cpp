// Provisional: replaced by the exact conversion.
#include <cstdio>

#include "console/numtext/number_text.h"

namespace dmcal {

NumberText formatSingle(float value) {
  NumberText text{};
  char buf[32];
  int n =
      std::snprintf(buf, sizeof buf, "%s%.7G", value < 0 ? "" : " ", static_cast<double>(value));
  for (int i = 0; i < n && i < 15; ++i) text.bytes[i] = buf[i];
  text.length = static_cast<std::uint8_t>(n < 15 ? n : 15);
  return text;
}

}  // namespace dmcal
