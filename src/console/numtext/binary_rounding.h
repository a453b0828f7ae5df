// Rounding an exact binary value to an IEEE-754 format, to nearest with ties to even.
//
// Done in integers so that the result depends on the arguments alone: the conversions must leave
// the arithmetic unit's rounding and fault settings as they found them, and must not depend on
// them either.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>

namespace dmcal::numtext {

struct Binary64Format {
  using Bits = std::uint64_t;
  static constexpr int kSignificandBits = 53;  // with the hidden bit
  static constexpr int kExponentBias = 1023;
  static constexpr int kMaxBiasedExponent = 2047;  // infinity
};

struct Binary32Format {
  using Bits = std::uint32_t;
  static constexpr int kSignificandBits = 24;
  static constexpr int kExponentBias = 127;
  static constexpr int kMaxBiasedExponent = 255;
};

template <class Format>
struct RoundedBinary {
  typename Format::Bits bits = 0;  // magnitude; meaningless when `overflow`
  bool overflow = false;           // the value rounds to infinity
};

// Rounds significand × 2^exponent, plus a positive amount below one unit of the significand's
// last bit when `sticky`, to the nearest value of Format. Precondition: bit 63 of the
// significand is set. Subnormal and zero results are ordinary results.
template <class Format>
constexpr RoundedBinary<Format> roundToBinary(std::uint64_t significand, int exponent,
                                              bool sticky) {
  using Bits = typename Format::Bits;
  constexpr int kPrecision = Format::kSignificandBits;
  constexpr int kMinNormalExponent = 1 - Format::kExponentBias;
  assert(significand >> 63 == 1);

  const int magnitudeExponent = exponent + 63;  // the value lies in [2^it, 2^(it + 1))
  if (magnitudeExponent + Format::kExponentBias >= Format::kMaxBiasedExponent) return {0, true};
  const bool normal = magnitudeExponent >= kMinNormalExponent;
  // Bits of the significand that fall below the last place of the result.
  const int dropped = 64 - kPrecision + (normal ? 0 : kMinNormalExponent - magnitudeExponent);
  // Above 64 the value is below a quarter of the smallest subnormal: no tie is possible.
  if (dropped > 64) return {0, false};

  std::uint64_t kept = dropped == 64 ? 0 : significand >> dropped;
  const std::uint64_t rest = dropped == 64 ? significand : significand & ((1ULL << dropped) - 1);
  const std::uint64_t half = 1ULL << (dropped - 1);
  if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) ++kept;

  // A normal result carries its hidden bit into the exponent field, so a carry out of the
  // significand (kept == 2^kPrecision) raises the exponent by itself; a subnormal that rounds
  // up to 2^(kPrecision - 1) becomes the smallest normal the same way.
  const Bits exponentField =
      normal ? static_cast<Bits>(magnitudeExponent + Format::kExponentBias - 1) : 0;
  const Bits bits = static_cast<Bits>((exponentField << (kPrecision - 1)) + kept);
  const Bits infinity = static_cast<Bits>(Format::kMaxBiasedExponent) << (kPrecision - 1);
  if (bits >= infinity) return {0, true};
  return {bits, false};
}

}  // namespace dmcal::numtext
