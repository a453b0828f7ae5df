// The JSON forms of a channel's values, shared by the formats that write JSON.
#pragma once

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace dmcal::workbench {

using Json = nlohmann::ordered_json;

// A code is a whole number; beyond 2^53 (a huge frequency) it can only be a double.
inline Json codeJson(float code) {
  if (std::fabs(code) < 0x1p53f) return Json(static_cast<std::int64_t>(code));
  return Json(static_cast<double>(code));
}

// The bit numbers that get a diode, highest first.
inline Json positionsJson(std::uint16_t pattern) {
  Json positions = Json::array();
  for (int bit = 15; bit >= 1; --bit) {
    if (!(pattern >> (bit - 1) & 1U)) positions.push_back(bit);
  }
  return positions;
}

// The text of a value; strings are escaped by the library, and bytes that are not UTF-8 become
// U+FFFD, so no label can end a string or add a member.
inline std::string jsonText(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace dmcal::workbench
