/*
 * Parsing is left to exactMegahertz and printing uses integers alone, so neither direction rounds
 * through a float.
 */
#include "workbench/decimal_megahertz.h"

#include <charconv>

#include "calc/diode_arithmetic.h"

namespace dmcal::workbench {

std::optional<std::int64_t> nanoMegahertz(std::string_view text) {
  const std::optional<ExactMegahertz> exact = exactMegahertz(text);
  if (!exact || exact->beyond) return std::nullopt;
  return exact->nano;
}

std::string_view nanoMegahertzText(std::int64_t units, std::array<char, 32>& text) {
  // Negated as unsigned, since the lowest int64 has no positive counterpart.
  const std::uint64_t magnitude =
      units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  char* end = text.data();
  if (units < 0) *end++ = '-';
  end = std::to_chars(end, text.data() + text.size(), magnitude / 1'000'000'000U).ptr;
  std::uint64_t fraction = magnitude % 1'000'000'000U;
  if (fraction != 0) {
    *end++ = '.';
    // Stops once the remainder is zero: 50'000'000 gives "05", keeping the leading zero and
    // dropping trailing ones.
    for (std::uint64_t digit = 100'000'000U; fraction != 0; digit /= 10) {
      *end++ = static_cast<char>('0' + fraction / digit);
      fraction %= digit;
    }
  }
  // Points into the caller's array, without a closing NUL.
  return std::string_view(text.data(), static_cast<std::size_t>(end - text.data()));
}

}  // namespace dmcal::workbench
