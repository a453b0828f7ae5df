#include "workbench/channel_text.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "console/numtext/number_text.h"

namespace dmcal::workbench {

// Four bits at a time from a table: a list writes two patterns per channel.
void appendBits(std::string& text, std::uint16_t pattern) {
  static constexpr auto kNibbles = [] {
    std::array<std::array<char, 4>, 16> nibbles{};
    for (unsigned n = 0; n < 16; ++n) {
      for (unsigned i = 0; i < 4; ++i) nibbles[n][i] = static_cast<char>('0' + (n >> (3 - i) & 1U));
    }
    return nibbles;
  }();
  char bits[16];  // bit 16 (always 0) down to bit 1
  for (unsigned i = 0; i < 4; ++i) {
    std::memcpy(bits + 4 * i, kNibbles[pattern >> (12 - 4 * i) & 15U].data(), 4);
  }
  text.append(bits + 1, 15);
}

std::string bitsText(std::uint16_t pattern) {
  std::string text;
  appendBits(text, pattern);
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
