/*
 * Converts between MHz texts and integers without floating point, handling the part before the
 * point and the decimals as two separate integers. Reading scales the decimals to nine places and
 * adds them to the whole part; writing divides the two apart again. No state is kept between
 * calls, and the text written lives in the caller's array, so it lasts no longer than that array.
 */
#include "workbench/decimal_megahertz.h"

#include <algorithm>
#include <charconv>

namespace dmcal::workbench {

namespace {

constexpr std::size_t kDecimals = 9;

constexpr std::int64_t kMaxWhole = 4'000'000'000;  // MHz: a sum of two stays within 2^63 units
constexpr std::array<std::int64_t, kDecimals + 1> kPowersOfTen = {
    1, 10, 100, 1000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

}  // namespace

std::optional<std::int64_t> nanoMegahertz(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  const std::size_t point = std::min(text.find('.'), text.size());
  const std::string_view whole = text.substr(0, point);
  std::string_view decimals = text.substr(std::min(point + 1, text.size()));
  while (decimals.size() > kDecimals && decimals.back() == '0') decimals.remove_suffix(1);
  if ((whole.empty() && decimals.empty()) || decimals.size() > kDecimals) return std::nullopt;
  std::int64_t value = 0;  // the value is bounded, not the digits, so that leading zeros pass
  for (const char c : whole) {
    // Checked before the multiplication, so value can reach at most 4,000,000,009 here, far from
    // overflow; the exact bound follows after the loop.
    if (c < '0' || c > '9' || value > kMaxWhole / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > kMaxWhole) return std::nullopt;
  std::int64_t fraction = 0;
  for (const char c : decimals) {
    if (c < '0' || c > '9') return std::nullopt;
    fraction = fraction * 10 + (c - '0');
  }
  // Makes up for the decimals not typed: "146.96" leaves 96 with two decimals, and times 10^7 that
  // is 960,000,000, for a total of 146,960,000,000.
  fraction *= kPowersOfTen[kDecimals - decimals.size()];
  value = value * kPowersOfTen[kDecimals] + fraction;
  return negative ? -value : value;
}

std::string_view nanoMegahertzText(std::int64_t units, std::array<char, 32>& text) {
  // Negated as unsigned, because -units would overflow for the lowest int64 value.
  const std::uint64_t magnitude =
      units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  char* end = text.data();
  if (units < 0) *end++ = '-';
  end = std::to_chars(end, text.data() + text.size(), magnitude / 1'000'000'000U).ptr;
  std::uint64_t fraction = magnitude % 1'000'000'000U;
  if (fraction != 0) {
    *end++ = '.';
    // Stopping at a zero remainder drops trailing zeros but keeps leading ones: 50,000,000 gives
    // "05".
    for (std::uint64_t digit = 100'000'000U; fraction != 0; digit /= 10) {
      *end++ = static_cast<char>('0' + fraction / digit);
      fraction %= digit;
    }
  }
  return std::string_view(text.data(), static_cast<std::size_t>(end - text.data()));
}

}  // namespace dmcal::workbench
