// The nearest binary64 value to a decimal N × 10^n, ties to even, computed exactly.
#pragma once

#include <cstdint>

#include "console/numtext/binary_rounding.h"

namespace dmcal::numtext {

// Decimal exponents outside this range are limited to it by the reader: with N at or above
// 10^17, 10^17 × 10^−346 is below half the smallest subnormal and 10^17 × 10^314 above the
// binary64 limit, so the limits change no result.
inline constexpr int kMinDecimalExponent = -346;
inline constexpr int kMaxDecimalExponent = 314;

// Preconditions: 0 < significand < 10^19 and exponent within the limits above.
RoundedBinary<Binary64Format> decimalToBinary64(std::uint64_t significand, int exponent);

// The same decimal rounded to binary64 and that value rounded to binary32, both ties to even;
// overflow at either step. Preconditions as above.
RoundedBinary<Binary32Format> decimalToBinary32(std::uint64_t significand, int exponent);

// The binary64 value (given by its bits) rounded to the nearest binary32, ties to even; the sign
// is kept, so a tiny negative value becomes negative zero.
RoundedBinary<Binary32Format> narrowToBinary32(std::uint64_t binary64Bits);

}  // namespace dmcal::numtext
