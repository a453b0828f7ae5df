// The rounded digits of a printed value: its exact magnitude rounded to 7 significant decimal
// digits, an exact half rounding up.
#pragma once

#include <cstdint>

namespace dmcal::numtext {

struct SevenDigits {
  std::uint32_t digits;  // 1000000 .. 9999999, trailing zeros not yet removed
  int exponent;          // the magnitude is digits × 10^exponent
};

// Precondition: `magnitude` is finite and above zero.
SevenDigits roundToSevenDigits(float magnitude);

}  // namespace dmcal::numtext
