#include "workbench/channel_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "console/numtext/number_text.h"

namespace dmcal::workbench {

// ---- Bits and positions ---------------------------------------------------------------------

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

void appendPositions(std::string& text, std::uint16_t bits, char separator) {
  bool first = true;
  for (int bit = 15; bit >= 1; --bit) {
    if (!(bits >> (bit - 1) & 1U)) continue;
    if (!first) text += separator;
    first = false;
    if (bit >= 10) text += '1';
    text += static_cast<char>('0' + bit % 10);
  }
}

std::uint16_t diodeBits(std::uint16_t pattern) {
  return static_cast<std::uint16_t>(~pattern & 0x7FFFU);
}

std::string diodePositions(std::uint16_t pattern) {
  std::string text;
  appendPositions(text, diodeBits(pattern));
  return text;
}

// ---- Numbers --------------------------------------------------------------------------------

std::string screenNumber(float value) {
  const NumberText number = formatSingle(value);
  std::string text(number.data(), number.size());
  if (text[0] == ' ') text.erase(0, 1);
  return text;
}

double screenValue(float value) {
  const NumberText number = formatSingle(value);
  const std::string text(number.data(), number.size());
  return std::strtod(text.c_str(), nullptr);
}

std::string dataNumber(double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

// ---- Lines ----------------------------------------------------------------------------------

void padTo(std::string& line, std::size_t width) {
  if (line.size() < width) line.append(width - line.size(), ' ');
}

void trimRight(std::string& line) {
  line.erase(line.find_last_not_of(' ') + 1);
}

void appendCsvField(std::string& line, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    line.append(field);
    return;
  }
  line += '"';
  for (char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

// ---- JSON values ----------------------------------------------------------------------------

void appendJsonNumber(std::string& out, double value) {
  out += nlohmann::json(value).dump();
}

void appendJsonCode(std::string& out, float code) {
  if (std::fabs(code) < 0x1p53f) {
    out += std::to_string(static_cast<std::int64_t>(code));
  } else {
    appendJsonNumber(out, code);
  }
}

void appendJsonBits(std::string& out, std::uint16_t pattern) {
  out += '"';
  appendBits(out, pattern);
  out += '"';
}

void appendJsonPositions(std::string& out, std::uint16_t bits) {
  out += '[';
  appendPositions(out, bits, ',');
  out += ']';
}

void appendJsonString(std::string& out, std::string_view text) {
  out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string& JsonObject::member(std::string_view key) {
  if (!first_) out_ += ',';
  first_ = false;
  out_ += '"';
  out_ += key;
  return out_ += "\":";
}

}  // namespace dmcal::workbench
