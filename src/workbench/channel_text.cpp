#include "workbench/channel_text.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "console/numtext/float_text.h"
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

namespace {

// The positions of one half of the bits as text, for every value of that half: bits 15 to 9
// (seven) and bits 8 to 1 (eight), with blanks between the numbers. Every row of a list writes
// two position lists; a table lookup takes no branch on random bits.
struct PositionText {
  char text[24];
  std::uint8_t length;
};

template <int kHighest, int kCount, char kSeparator>
constexpr std::array<PositionText, 1U << kCount> positionTable() {
  std::array<PositionText, 1U << kCount> table{};
  for (unsigned value = 0; value < table.size(); ++value) {
    PositionText& entry = table[value];
    for (int i = kCount - 1; i >= 0; --i) {
      if (!(value >> i & 1U)) continue;
      const int bit = kHighest - (kCount - 1 - i);
      if (entry.length != 0) entry.text[entry.length++] = kSeparator;
      if (bit >= 10) entry.text[entry.length++] = '1';
      entry.text[entry.length++] = static_cast<char>('0' + bit % 10);
    }
  }
  return table;
}

template <char kSeparator>
void appendPositionsWith(std::string& text, std::uint16_t bits) {
  static constexpr auto kHigh = positionTable<15, 7, kSeparator>();
  static constexpr auto kLow = positionTable<8, 8, kSeparator>();
  const PositionText& high = kHigh[bits >> 8 & 0x7FU];
  const PositionText& low = kLow[bits & 0xFFU];
  // Both halves and the separator between them are copied whole (the unused bytes too) and the
  // length set after: fixed-size copies the compiler makes a few moves.
  char buffer[2 * sizeof high.text + 1];
  std::memcpy(buffer, high.text, sizeof high.text);
  std::size_t used = high.length;
  buffer[used] = kSeparator;
  used += high.length != 0 && low.length != 0;
  std::memcpy(buffer + used, low.text, sizeof low.text);
  text.append(buffer, used + low.length);
}

}  // namespace

void appendPositions(std::string& text, std::uint16_t bits, char separator) {
  if (separator == ',') return appendPositionsWith<','>(text, bits);
  assert(separator == ' ');
  appendPositionsWith<' '>(text, bits);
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

namespace {

// A number's significant digits and the place of its decimal point: the value is
// 0.DIGITS x 10^point.
struct Decimal {
  char digits[8];
  int count = 0;
  int point = 0;
  bool negative = false;
};

// The digits of the screen's number text (" 145.6", "-.01", " 1.5E+12").
Decimal decimalOf(float value) {
  const NumberText number = formatSingle(value);
  const std::string_view text(number.data(), number.size());
  const std::size_t e = std::min(text.find('E'), text.size());
  const std::string_view mantissa = text.substr(1, e - 1);
  Decimal decimal;
  decimal.negative = text[0] == '-';
  int before = 0;  // digits before the point
  bool pointSeen = false;
  for (char c : mantissa) {
    if (c == '.') {
      pointSeen = true;
      continue;
    }
    if (!pointSeen) ++before;
    if (decimal.count == 0 && c == '0') {
      --decimal.point;  // a leading zero: the first digit stands one place lower
    } else {
      decimal.digits[decimal.count++] = c;
    }
  }
  while (decimal.count > 0 && decimal.digits[decimal.count - 1] == '0') --decimal.count;
  decimal.point += before;
  if (e + 1 < text.size()) {
    const std::size_t from = e + 1 + (text[e + 1] == '+' ? 1 : 0);
    int exponent = 0;
    std::from_chars(text.data() + from, text.data() + text.size(), exponent);
    decimal.point += exponent;
  }
  return decimal;
}

}  // namespace

void appendNumber(std::string& out, float value) {
  const Decimal d = decimalOf(value);
  if (d.count == 0) {
    out += '0';
    return;
  }
  if (d.negative) out += '-';
  const std::string_view digits(d.digits, static_cast<std::size_t>(d.count));
  const int exponent = d.point - 1;  // of the first digit
  if (exponent < -4 || exponent >= 10) {
    out += digits[0];
    if (d.count > 1) out.append(".").append(digits.substr(1));
    const int magnitude = exponent < 0 ? -exponent : exponent;  // a Single's is at most 45
    out += exponent < 0 ? "e-" : "e+";
    out += static_cast<char>('0' + magnitude / 10);
    out += static_cast<char>('0' + magnitude % 10);
  } else if (d.point <= 0) {
    out.append("0.").append(static_cast<std::size_t>(-d.point), '0').append(digits);
  } else if (d.point >= d.count) {
    out.append(digits).append(static_cast<std::size_t>(d.point - d.count), '0');
  } else {
    const auto whole = static_cast<std::size_t>(d.point);
    out.append(digits.substr(0, whole)).append(".").append(digits.substr(whole));
  }
}

std::string numberText(float value) {
  std::string text;
  appendNumber(text, value);
  return text;
}

double screenValue(float value) {
  return std::strtod(numberText(value).c_str(), nullptr);
}

void appendCode(std::string& out, float code) {
  char buffer[32];
  const auto end =
      std::fabs(code) < 0x1p53f
          ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(code)).ptr
          : numtext::floatToChars(buffer, buffer + sizeof buffer, code,
                                  std::chars_format::scientific);
  out.append(buffer, end);
}

std::string codeText(float code) {
  std::string text;
  appendCode(text, code);
  return text;
}

// ---- Lines ----------------------------------------------------------------------------------

void padTo(std::string& line, std::size_t width) {
  if (line.size() < width) line.append(width - line.size(), ' ');
}

void trimRight(std::string& line) {
  line.erase(line.find_last_not_of(' ') + 1);
}

void appendCsvField(std::string& line, std::string_view field) {
  // A plain loop: find_first_of over a set searches the set once per byte.
  bool quoted = false;
  for (char c : field) quoted = quoted || c == ',' || c == '"' || c == '\r' || c == '\n';
  if (!quoted) {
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

std::string& JsonObject::member(std::string_view key) {
  char buffer[kLongestKey + 4];  // ',' '"' KEY '"' ':'
  assert(key.size() <= kLongestKey);
  std::size_t used = 0;
  if (!first_) buffer[used++] = ',';
  first_ = false;
  buffer[used++] = '"';
  std::memcpy(buffer + used, key.data(), key.size());
  used += key.size();
  buffer[used++] = '"';
  buffer[used++] = ':';
  return out_.append(buffer, used);
}

}  // namespace dmcal::workbench
