// Small helpers shared by the number-text tests: floats named by their exact bit patterns and
// described in hex and decimal when a check fails.
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/numtext/number_text.h"

namespace dmcal::test {

inline float singleOf(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}
inline std::uint32_t bitsOf(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

inline std::string describe(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "0x%08X (%.9g)", bitsOf(value), static_cast<double>(value));
  return text;
}

inline std::string textOf(float value) {
  const NumberText text = formatSingle(value);
  return std::string(text.data(), text.size());
}

// Reads one item from a line typed as text.
struct ReadResult {
  NumberItem item;
  std::size_t position;
};
inline ReadResult readItem(std::string_view typed, std::size_t start = 0) {
  std::string line(typed);  // the line ends with a zero byte
  std::size_t position = start;
  const NumberItem item =
      readNumberItem(reinterpret_cast<const std::uint8_t*>(line.c_str()), position);
  return {item, position};
}

}  // namespace dmcal::test
