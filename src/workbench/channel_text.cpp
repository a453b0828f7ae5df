#include "workbench/channel_text.h"

#include <charconv>
#include <cstdlib>

#include "console/numtext/number_text.h"

namespace dmcal::workbench {

std::string bitsText(std::uint16_t pattern) {
  std::string text(15, '0');
  for (int bit = 15; bit >= 1; --bit) {
    if (pattern >> (bit - 1) & 1U) text[static_cast<std::size_t>(15 - bit)] = '1';
  }
  return text;
}

std::string diodePositions(std::uint16_t pattern) {
  std::string text;
  for (int bit = 15; bit >= 1; --bit) {
    if (pattern >> (bit - 1) & 1U) continue;
    if (!text.empty()) text += ' ';
    text += std::to_string(bit);
  }
  return text;
}

std::string screenNumber(float value) {
  const NumberText number = formatSingle(value);
  std::string text(number.data(), number.size());
  if (text[0] == ' ') text.erase(0, 1);
  return text;
}

double shownValue(float value) {
  const NumberText number = formatSingle(value);
  const std::string text(number.data(), number.size());
  return std::strtod(text.c_str(), nullptr);
}

std::string dataNumber(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

}  // namespace dmcal::workbench
