// N × 10^n = N × 5^n × 2^n: the power of two only moves the binary exponent, so the work is a
// multiplication or division by 5^|n|. While 5^|n| fits in 64 bits (|n| ≤ 27) it is done in 128
// bits; beyond that with a fixed big integer, in steps of 5^27.
#include "console/numtext/decimal_to_binary.h"

#include <array>
#include <bit>
#include <cassert>

#include "console/numtext/fixed_uint.h"

namespace dmcal::numtext {
namespace {

// Enough for N × 5^314 < 2^60 × 2^730, and for the dividend of a division by 5^346 < 2^804
// widened so that the quotient keeps 64 bits: fewer than 64 + 806 bits.
using Big = FixedUint<14>;

// An upper bound of the bit length of 5^k: floor(k × log2(5)) + 1 ≤ floor(k × 2.322) + 1.
constexpr int pow5BitLengthBound(int k) {
  return k * 2322 / 1000 + 1;
}

// Division by 5^k for k ≤ 27 without a division instruction (Möller and Granlund, "Improved
// division by invariant integers", 2011, algorithm 4): the divisor is normalised to d with its top
// bit set, and v = floor((2^128 − 1) / d) − 2^64 is its reciprocal.
struct Reciprocal {
  std::uint64_t divisor;  // d = 5^k × 2^shift
  std::uint64_t inverse;  // v
  int shift;
};

constexpr std::array<Reciprocal, kPow5Step + 1> kReciprocals = [] {
  std::array<Reciprocal, kPow5Step + 1> table{};
  for (int k = 0; k <= kPow5Step; ++k) {
    const int shift = std::countl_zero(kPowersOfFive[k]);
    const std::uint64_t divisor = kPowersOfFive[k] << shift;
    const Uint128 all = ~Uint128{0};
    table[k] = {divisor, static_cast<std::uint64_t>(all / divisor - (Uint128{1} << 64)), shift};
  }
  return table;
}();

struct QuotientRemainder {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

// (high × 2^64 + low) / d for high < d, so that the quotient fits in 64 bits.
constexpr QuotientRemainder divide(std::uint64_t high, std::uint64_t low, const Reciprocal& by) {
  assert(high < by.divisor);
  const Uint128 estimate = Uint128{by.inverse} * high + ((Uint128{high} << 64) | low);
  std::uint64_t quotient = static_cast<std::uint64_t>(estimate >> 64) + 1;
  std::uint64_t remainder = low - quotient * by.divisor;  // modulo 2^64
  if (remainder > static_cast<std::uint64_t>(estimate)) {
    --quotient;
    remainder += by.divisor;
  }
  if (remainder >= by.divisor) {
    ++quotient;
    remainder -= by.divisor;
  }
  return {quotient, remainder};
}

// The reciprocals checked against plain division on dividends at the edges of the precondition.
constexpr bool reciprocalsDivideExactly() {
  for (const Reciprocal& by : kReciprocals) {
    for (const Uint128 dividend : {Uint128{by.divisor} << 63, (Uint128{by.divisor} << 64) - 1,
                                   (Uint128{by.divisor - 1} << 64) | 0x123456789ABCDEFULL}) {
      const auto result = divide(static_cast<std::uint64_t>(dividend >> 64),
                                 static_cast<std::uint64_t>(dividend), by);
      if (result.quotient != dividend / by.divisor || result.remainder != dividend % by.divisor) {
        return false;
      }
    }
  }
  return true;
}
static_assert(reciprocalsDivideExactly());

// The exact value by its leading 64 bits: bits × 2^exponent, plus less than one unit of the last
// bit when `sticky`; bit 63 is set.
struct Leading {
  std::uint64_t bits;
  int exponent;
  bool sticky;
};

Leading leadingOfWide(Uint128 value, int exponent, bool sticky) {
  assert(value != 0);
  const auto high = static_cast<std::uint64_t>(value >> 64);
  if (high == 0) {
    const auto low = static_cast<std::uint64_t>(value);
    const int shift = std::countl_zero(low);
    return {low << shift, exponent - shift, sticky};
  }
  const int shift = 64 - std::countl_zero(high);  // bits beyond the leading 64
  const bool rest = (value & ((Uint128{1} << shift) - 1)) != 0;
  return {static_cast<std::uint64_t>(value >> shift), exponent + shift, sticky || rest};
}

Leading leadingOfBig(const Big& value, int exponent, bool sticky) {
  bool rest = false;
  const std::uint64_t bits = value.leading64(rest);
  return {bits, exponent + value.bitLength() - 64, sticky || rest};
}

// The big-integer paths, kept out of line so that the 128-bit ones need no large stack frame.
[[gnu::noinline]] Leading multiplyByBigPow5(std::uint64_t significand, int k) {
  Big value(significand);
  value.multiplyPow5(k);
  return leadingOfBig(value, k, false);
}

// The dividend N × 2^s is widened so that the quotient has at least 64 bits (more than the 53
// kept plus the rounding bit); a nonzero remainder only adds to the sticky part.
[[gnu::noinline]] Leading divideByBigPow5(std::uint64_t significand, int k) {
  const int shift = 64 + pow5BitLengthBound(k) - (64 - std::countl_zero(significand));
  Big value(significand);
  value.shiftLeft(shift);
  bool sticky = false;
  int remaining = k;
  for (; remaining >= kPow5Step; remaining -= kPow5Step) {
    sticky |= value.divide(kPowersOfFive[kPow5Step]) != 0;
  }
  if (remaining > 0) sticky |= value.divide(kPowersOfFive[remaining]) != 0;
  return leadingOfBig(value, -shift - k, sticky);
}

// N × 5^k × 2^k.
Leading multiplyByPow5(std::uint64_t significand, int k) {
  if (k > kPow5Step) return multiplyByBigPow5(significand, k);
  return leadingOfWide(Uint128{significand} * kPowersOfFive[k], k, false);
}

// N / 5^k × 2^−k.
Leading divideByPow5(std::uint64_t significand, int k) {
  if (k > kPow5Step) return divideByBigPow5(significand, k);
  // N × 2^(127 − L) has exactly 127 bits, so over the normalised 5^k × 2^z its quotient (the
  // quotient of N × 2^s by 5^k, s = 127 − L − z) fits in 64 bits and exceeds 2^62.
  const int significandBits = 64 - std::countl_zero(significand);
  const Reciprocal& by = kReciprocals[k];
  const Uint128 dividend = Uint128{significand} << (127 - significandBits);
  const QuotientRemainder result =
      divide(static_cast<std::uint64_t>(dividend >> 64), static_cast<std::uint64_t>(dividend), by);
  const int shift = 127 - significandBits - by.shift;
  const int normalize = std::countl_zero(result.quotient);  // 0 or 1
  return {result.quotient << normalize, -shift - k - normalize, result.remainder != 0};
}

Leading exactLeading(std::uint64_t significand, int exponent) {
  assert(significand > 0 && significand < 10000000000000000000ULL);
  assert(exponent >= kMinDecimalExponent && exponent <= kMaxDecimalExponent);
  return exponent >= 0 ? multiplyByPow5(significand, exponent)
                       : divideByPow5(significand, -exponent);
}

// Both roundings on the leading bits at once, for values whose Single is normal: the binary64
// significand is bits 63 … 11 rounded, the Single's its top 24 bits rounded again (the binary64
// value is exact, so nothing is sticky the second time). This is what rounding to binary64 and
// then narrowing gives, without building and taking apart the binary64 value.
RoundedBinary<Binary32Format> roundTwice(const Leading& value) {
  const int magnitudeExponent = value.exponent + 63;
  if (magnitudeExponent < -126 || magnitudeExponent > 127) {
    const auto wide = roundToBinary<Binary64Format>(value.bits, value.exponent, value.sticky);
    if (wide.overflow) return {0, true};
    return narrowToBinary32(wide.bits);
  }
  std::uint64_t wide = value.bits >> 11;  // 2^52 … 2^53 after rounding
  const std::uint64_t wideRest = value.bits & 0x7FF;
  if (wideRest > 0x400 || (wideRest == 0x400 && (value.sticky || (wide & 1) != 0))) ++wide;
  auto single = static_cast<std::uint32_t>(wide >> 29);  // 2^23 … 2^24 after rounding
  const std::uint64_t singleRest = wide & 0x1FFFFFFF;
  if (singleRest > 0x10000000 || (singleRest == 0x10000000 && (single & 1) != 0)) ++single;
  // The hidden bit carries into the exponent field, so 2^24 raises the exponent by one.
  const std::uint32_t bits =
      (static_cast<std::uint32_t>(magnitudeExponent + Binary32Format::kExponentBias - 1) << 23) +
      single;
  if (bits >= 0x7F800000U) return {0, true};
  return {bits, false};
}

}  // namespace

RoundedBinary<Binary64Format> decimalToBinary64(std::uint64_t significand, int exponent) {
  const Leading value = exactLeading(significand, exponent);
  return roundToBinary<Binary64Format>(value.bits, value.exponent, value.sticky);
}

RoundedBinary<Binary32Format> decimalToBinary32(std::uint64_t significand, int exponent) {
  return roundTwice(exactLeading(significand, exponent));
}

RoundedBinary<Binary32Format> narrowToBinary32(std::uint64_t binary64Bits) {
  const auto sign = static_cast<std::uint32_t>(binary64Bits >> 63) << 31;
  const std::uint64_t magnitude = binary64Bits & ~(1ULL << 63);
  assert(magnitude < 0x7FF0000000000000ULL);
  if (magnitude == 0) return {sign, false};
  const auto biased = static_cast<int>(magnitude >> 52);
  std::uint64_t significand = magnitude & ((1ULL << 52) - 1);
  int exponent = -1074;
  if (biased != 0) {
    significand |= 1ULL << 52;
    exponent = biased - 1075;
  }
  const int shift = std::countl_zero(significand);
  RoundedBinary<Binary32Format> result =
      roundToBinary<Binary32Format>(significand << shift, exponent - shift, false);
  result.bits |= sign;
  return result;
}

}  // namespace dmcal::numtext
