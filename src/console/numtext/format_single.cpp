// The number text of a Single: sign position, then the rounded digits in the plain form
// ("145.6", ".00001", "1000000") or the exponent form ("1.234568E+12", "1E-08").
//
// The layout works on the seven digits as one block: they are written once, with their trailing
// zeros, and each form copies fixed-size pieces of the block into the 16-byte text, so that the
// common cases run without loops.
//
// The digits are the Single's exact magnitude rounded to 7 significant digits, an exact half
// rounding up. A positive Single is m × 2^e with m below 2^24. Scaled by 10^k, with k chosen so
// that the result y lies in [10^6, 10^7), y's integer part and the comparison of its fraction
// with one half give the digits. The fast path multiplies m by a 64-bit truncation of 10^k, which
// is exact to within m units of the product's last bit; only when the fraction lies that close
// below one half is the decision taken again with big integers.
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "console/numtext/bit_copy.h"
#include "console/numtext/fixed_uint.h"
#include "console/numtext/number_text.h"

// ---- Seven digits, exactly ----

namespace dmcal::numtext {
namespace {

struct SevenDigits {
  std::uint32_t digits;  // 1000000 .. 9999999, trailing zeros not yet removed
  int exponent;          // the magnitude is digits × 10^exponent
};

// 10^k ≈ significand × 2^exponent, with the significand in [2^63, 2^64) and never above 10^k:
// 0 ≤ 10^k − significand × 2^exponent < 2^exponent, a relative error below 2^−63.
struct PowerOfTen {
  std::uint64_t significand;
  int exponent;
};

// The smallest Single, 2^−149 ≈ 1.4E−45, needs y = value × 10^51; the largest, below 2^128 ≈
// 3.4E+38, needs 10^−32 and, when the first estimate of the digit count is one short, 10^−33.
constexpr int kMinPower = -33;
constexpr int kMaxPower = 51;

constexpr PowerOfTen powerOfTen(int k) {
  FixedUint<4> value(1);  // 10^51 < 2^170 and 2^(64 + 4 × 33) = 2^196 both fit in 256 bits
  int binaryExponent = 0;
  if (k >= 0) {
    value.multiplyPow10(k);
  } else {
    // floor(2^n / 10^−k) with n = 64 + 4 × (−k) has at least 64 bits, as 10 < 2^4; dividing
    // by 10 −k times gives the same floor as one division by 10^−k.
    binaryExponent = -(64 + 4 * -k);
    value.shiftLeft(-binaryExponent);
    for (int i = 0; i < -k; ++i) value.divide(10);
  }
  bool rest = false;
  const std::uint64_t significand = value.leading64(rest);
  return {significand, binaryExponent + value.bitLength() - 64};
}

constexpr std::array<PowerOfTen, kMaxPower - kMinPower + 1> kPowersOfTen = [] {
  std::array<PowerOfTen, kMaxPower - kMinPower + 1> table{};
  for (int k = kMinPower; k <= kMaxPower; ++k) table[k - kMinPower] = powerOfTen(k);
  return table;
}();

static_assert(kPowersOfTen[0 - kMinPower].significand == 1ULL << 63);
static_assert(kPowersOfTen[0 - kMinPower].exponent == -63);
// 10^−1 = 0.CCCC…hex: the truncated significand is CCCCCCCCCCCCCCCC hex, times 2^−67.
static_assert(kPowersOfTen[-1 - kMinPower].significand == 0xCCCCCCCCCCCCCCCCULL);
static_assert(kPowersOfTen[-1 - kMinPower].exponent == -67);

// floor(log10(2^e)) = floor(e × 78913 / 2^18): 78913 / 2^18 is log10(2) rounded down by less
// than 2^−20, too little to move the floor for |e| ≤ 1650. The shift of a negative product
// rounds toward minus infinity, which is the floor.
constexpr int floorLog10Pow2(int e) {
  return (e * 78913) >> 18;
}

// Checked exactly over the binary exponents of a Single: 10^f ≤ 2^e < 10^(f+1).
constexpr bool floorLog10Pow2Holds(int e) {
  const int f = floorLog10Pow2(e);
  FixedUint<4> power(1), lower(1), upper(1);
  power.shiftLeft(e >= 0 ? e : -e);
  if (e >= 0) {
    lower.multiplyPow10(f);
    upper.multiplyPow10(f + 1);
    return compare(lower, power) <= 0 && compare(power, upper) < 0;
  }
  lower.multiplyPow10(-f);      // 2^−e ≤ 10^−f
  upper.multiplyPow10(-f - 1);  // 10^(−f−1) < 2^−e
  return compare(power, lower) <= 0 && compare(upper, power) < 0;
}

constexpr bool floorLog10Pow2HoldsForSingles() {
  for (int e = -149; e <= 127; ++e) {
    if (!floorLog10Pow2Holds(e)) return false;
  }
  return true;
}
static_assert(floorLog10Pow2HoldsForSingles());

// Exact test of y ≥ digits + 1/2, with y = m × 2^e × 10^k: 2 × m × 2^e × 10^k against
// (2 × digits + 1) both taken as integers by moving negative powers to the other side.
bool reachesHalf(std::uint32_t m, int e, int k, std::uint32_t digits) {
  // Sides stay below 2^198: 2^25 × 10^51 on the left, 2^25 × 2^172 on the right.
  FixedUint<4> left(2 * std::uint64_t{m});
  FixedUint<4> right(2 * std::uint64_t{digits} + 1);
  if (e >= 0)
    left.shiftLeft(e);
  else
    right.shiftLeft(-e);
  if (k >= 0)
    left.multiplyPow10(k);
  else
    right.multiplyPow10(-k);
  return compare(left, right) >= 0;
}

struct Scaled {
  std::uint64_t integer;  // floor of the computed y
  Uint128 fraction;       // the computed fraction, in units of 2^-shift
  int shift;
};

// Precondition: m in [2^23, 2^24), so the product lies in [2^86, 2^88) and, with y in
// [10^6, 2 × 10^7), the binary point of y sits 62 to 68 bits up.
Scaled scale(std::uint32_t m, int e, int k) {
  const PowerOfTen& power = kPowersOfTen[k - kMinPower];
  const Uint128 product = Uint128{m} * power.significand;
  const int shift = -(e + power.exponent);
  assert(shift >= 62 && shift <= 68);
  return {static_cast<std::uint64_t>(product >> shift), product & ((Uint128{1} << shift) - 1),
          shift};
}

// Precondition: `magnitude` is finite and above zero.
SevenDigits roundToSevenDigits(float magnitude) {
  const std::uint32_t bits = bitCopy<std::uint32_t>(magnitude);
  assert(bits > 0 && bits < 0x7F800000U);
  const std::uint32_t biased = bits >> 23;
  std::uint32_t m = bits & 0x7FFFFF;
  int e = -149;
  if (biased != 0) {
    m |= 1U << 23;
    e = static_cast<int>(biased) - 150;
  }
  const int normalize = std::countl_zero(m) - 8;  // subnormals get a full 24-bit m too
  m <<= normalize;
  e -= normalize;

  // The value lies in [2^(e+23), 2^(e+24)), so y with this exponent lies in [10^6, 2 × 10^7).
  int exponent = floorLog10Pow2(e + 23) - 6;
  Scaled y = scale(m, e, -exponent);
  if (y.integer >= 10000000) y = scale(m, e, -++exponent);

  auto digits = static_cast<std::uint32_t>(y.integer);
  const Uint128 half = Uint128{1} << (y.shift - 1);
  // The computed y is below the true y by less than m units of its last bit.
  if (y.fraction >= half || (half - y.fraction < m && reachesHalf(m, e, -exponent, digits))) {
    ++digits;
  }
  if (digits == 10000000) {
    digits = 1000000;
    ++exponent;
  }
  return {digits, exponent};
}

}  // namespace

}  // namespace dmcal::numtext

// ---- The layout ----

namespace dmcal {
namespace {

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The rounded digits: magnitude = the first `count` digits × 10^exponent.
struct Digits {
  char text[8];  // seven digits, then a '0'; digits after `count` are all '0'
  int count;     // k, 1 … 7: the digits up to the last nonzero one
  int exponent;  // p, the power of ten of digit `count`
};

void putPair(char* to, std::uint32_t pair) {
  std::memcpy(to, kDigitPairs + 2 * pair, 2);
}

std::uint64_t pairBytes(std::uint32_t pair) {
  std::uint16_t bytes = 0;
  std::memcpy(&bytes, kDigitPairs + 2 * pair, 2);
  return bytes;
}

// The seven digits and a '0' as one 8-byte block, built in a register: the first digit in the
// lowest byte when stored on a little-endian machine.
Digits digitsOf(numtext::SevenDigits rounded) {
  const std::uint32_t high = rounded.digits / 10000;  // 100 … 999
  const std::uint32_t low = rounded.digits % 10000;
  Digits digits{};
  if constexpr (std::endian::native == std::endian::little) {
    const std::uint64_t block = ('0' + std::uint64_t{high / 100}) | pairBytes(high % 100) << 8 |
                                pairBytes(low / 100) << 24 | pairBytes(low % 100) << 40 |
                                std::uint64_t{'0'} << 56;
    std::memcpy(digits.text, &block, 8);
    // Trailing zero digits are zero bytes at the top once '0' is taken away; the first digit
    // is never '0' and the last byte always is.
    digits.count = 8 - std::countl_zero(block ^ 0x3030303030303030ULL) / 8;
  } else {
    digits.text[0] = static_cast<char>('0' + high / 100);
    putPair(digits.text + 1, high % 100);
    putPair(digits.text + 3, low / 100);
    putPair(digits.text + 5, low % 100);
    digits.text[7] = '0';
    digits.count = 7;
    while (digits.text[digits.count - 1] == '0') --digits.count;
  }
  digits.exponent = rounded.exponent + 7 - digits.count;
  return digits;
}

// After the sign position; i = p + k digits stand in front of the point. The text never
// starts with "0." nor ends in ".". Every copy stays inside the 16 bytes.
std::uint8_t putPlain(char* out, const Digits& digits) {
  const int before = digits.exponent + digits.count;  // i ≤ 7
  if (before >= digits.count) {
    std::memcpy(out, digits.text, 8);  // the digits and then zeros up to the point
    return static_cast<std::uint8_t>(before);
  }
  if (before > 0) {
    std::memcpy(out, digits.text, 8);
    std::memcpy(out + before + 1, digits.text + before, 7);  // ≤ 6 + 1 + 7 bytes
    out[before] = '.';
    return static_cast<std::uint8_t>(digits.count + 1);
  }
  // −i ≤ 7 − k zeros after the point, as p ≥ −7.
  std::memset(out, '0', 8);
  out[0] = '.';
  std::memcpy(out + 1 - before, digits.text, 8);  // ≤ 1 + 6 + 8 bytes
  return static_cast<std::uint8_t>(1 - before + digits.count);
}

// The decimal exponent of a Single lies in −45 … 38: two digits always suffice.
std::uint8_t putExponentForm(char* out, const Digits& digits) {
  out[0] = digits.text[0];
  out[1] = '.';
  std::memcpy(out + 2, digits.text + 1, 6);
  int length = digits.count > 1 ? digits.count + 1 : 1;  // no point after a single digit
  const int exponent = digits.exponent + digits.count - 1;
  out[length] = 'E';
  out[length + 1] = exponent >= 0 ? '+' : '-';
  putPair(out + length + 2, static_cast<std::uint32_t>(exponent >= 0 ? exponent : -exponent));
  return static_cast<std::uint8_t>(length + 4);
}

}  // namespace

NumberText formatSingle(float value) {
  NumberText text{};
  const float magnitude = std::fabs(value);
  text.bytes[0] = std::signbit(value) && magnitude != 0.0f ? '-' : ' ';
  char* const out = text.bytes + 1;
  if (magnitude == 0.0f) {
    out[0] = '0';
    text.length = 2;
  } else if (!std::isfinite(magnitude)) {
    // Never printed: every arithmetic result that would be one raises an error first.
    std::memcpy(out, std::isnan(magnitude) ? "NAN" : "INF", 3);
    text.length = 4;
  } else {
    const Digits digits = digitsOf(numtext::roundToSevenDigits(magnitude));
    const bool plain = digits.exponent + digits.count <= 7 && digits.exponent >= -7;
    text.length = 1 + (plain ? putPlain(out, digits) : putExponentForm(out, digits));
  }
  return text;
}

}  // namespace dmcal
