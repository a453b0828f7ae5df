// N × 10^n = N × 5^n × 2^n: the power of two only moves the binary exponent, so the work is a
// multiplication or division by 5^|n|. While 5^|n| fits in 64 bits (|n| ≤ 27) it is done in 128
// bits; beyond that with a fixed big integer, in steps of 5^27.
#include "console/numtext/decimal_to_binary.h"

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

RoundedBinary<Binary64Format> roundBig(const Big& value, int exponent, bool sticky) {
  bool rest = false;
  const std::uint64_t leading = value.leading64(rest);
  return roundToBinary<Binary64Format>(leading, exponent + value.bitLength() - 64, sticky || rest);
}

RoundedBinary<Binary64Format> multiplyByPow5(std::uint64_t significand, int k) {
  if (k < kPow5Step + 1) {
    return roundWideToBinary<Binary64Format>(Uint128{significand} * kPowersOfFive[k], k, false);
  }
  Big value(significand);
  value.multiplyPow5(k);
  return roundBig(value, k, false);
}

// N / 5^k × 2^−k: the dividend N × 2^s is widened so that the quotient has at least 64 bits
// (more than the 53 kept plus the rounding bit); a nonzero remainder only adds to the sticky part.
RoundedBinary<Binary64Format> divideByPow5(std::uint64_t significand, int k) {
  const int significandBits = 64 - std::countl_zero(significand);
  if (k < kPow5Step + 1) {
    const std::uint64_t divisor = kPowersOfFive[k];
    // A dividend in [2^(L+62), 2^(L+63)) over a divisor in [2^(L−1), 2^L) gives a quotient in
    // (2^62, 2^64); L + 63 ≤ 126 bits fit.
    const int shift = (64 - std::countl_zero(divisor)) + 63 - significandBits;
    const Uint128 dividend = Uint128{significand} << shift;
    const Uint128 quotient = dividend / divisor;
    const bool sticky = dividend % divisor != 0;
    return roundWideToBinary<Binary64Format>(quotient, -shift - k, sticky);
  }
  const int shift = 64 + pow5BitLengthBound(k) - significandBits;
  Big value(significand);
  value.shiftLeft(shift);
  bool sticky = false;
  int remaining = k;
  for (; remaining >= kPow5Step; remaining -= kPow5Step) {
    sticky |= value.divide(kPowersOfFive[kPow5Step]) != 0;
  }
  if (remaining > 0) sticky |= value.divide(kPowersOfFive[remaining]) != 0;
  return roundBig(value, -shift - k, sticky);
}

}  // namespace

RoundedBinary<Binary64Format> decimalToBinary64(std::uint64_t significand, int exponent) {
  assert(significand > 0 && significand < 10000000000000000000ULL);
  assert(exponent >= kMinDecimalExponent && exponent <= kMaxDecimalExponent);
  return exponent >= 0 ? multiplyByPow5(significand, exponent)
                       : divideByPow5(significand, -exponent);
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
