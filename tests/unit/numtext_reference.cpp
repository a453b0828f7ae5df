/*
 * Does all its arithmetic on whole numbers held as vectors of limbs, so rounding happens only in
 * the steps that cut or divide on purpose. For printing, a float is split into an integer
 * significand and a power of two, expanded to decimal digits, cut to seven and laid out. For
 * reading, kept digits become a numerator and denominator, and one routine rounds their quotient
 * to the bits of a given format. Reading a Single passes through that routine twice, first for
 * binary64 and then for binary32. The big-number code relies on the top limb being nonzero, with
 * zero stored as no limbs.
 */
#include "numtext_reference.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

namespace dmcal::reference {

// ---- Printing ---------------------------------------------------------------------------------

namespace {

// A decimal number in base 10^9 limbs, little-endian: the digits are read straight off it.
class DecimalNat {
 public:
  // Zero leaves no limbs, and digits() would then return empty text; exactDecimal() asserts a
  // nonzero m for this reason.
  explicit DecimalNat(std::uint64_t value) {
    for (; value != 0; value /= kBase) limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
  }
  void multiply(std::uint32_t factor) {  // factor below 2^32: limb × factor + carry < 2^63
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    // The last carry can exceed 10^9 when the factor does, as 2^31 and 5^13 do, so it may fill two
    // limbs.
    for (; carry != 0; carry /= kBase) limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
  }
  std::string digits() const {
    std::string text;
    for (auto limb = limbs_.rbegin(); limb != limbs_.rend(); ++limb) {
      const std::string part = std::to_string(*limb);
      // Every limb below the top one stands for nine digits, so its leading zeros must be put
      // back: limbs {5, 1} give "1", eight zeros and "5", which is 1000000005.
      if (!text.empty()) text.append(9 - part.size(), '0');
      text.append(part);
    }
    return text;
  }

 private:
  static constexpr std::uint32_t kBase = 1000000000;
  std::vector<std::uint32_t> limbs_;
};

// Adds one to a string of decimal digits; "999" becomes "1000".
void incrementDigits(std::string& digits) {
  for (auto c = digits.rbegin(); c != digits.rend(); ++c) {
    if (*c != '9') {
      ++*c;
      return;
    }
    *c = '0';
  }
  // Reached when no digit stopped the carry, so the text grows by one digit.
  digits.insert(digits.begin(), '1');
}

}  // namespace

// Trailing zeros are kept. For m = 3 and e = −2 the result is 3 × 5^2 = "75" with exponent −2,
// which is 0.75.
ExactDecimal exactDecimal(std::uint64_t m, int e) {
  assert(m != 0);
  DecimalNat value(m);
  // m × 2^e is m × 2^e × 10^0 for e >= 0, and m × 5^−e × 10^e for e < 0.
  // Applied in steps of 2^31 or 5^13, the largest powers below 2^32.
  const std::uint32_t step = e >= 0 ? 1U << 31 : 1220703125U;
  const int stepExponent = e >= 0 ? 31 : 13;
  int remaining = e >= 0 ? e : -e;
  for (; remaining >= stepExponent; remaining -= stepExponent) value.multiply(step);
  for (; remaining > 0; --remaining) value.multiply(e >= 0 ? 2 : 5);
  return {value.digits(), e >= 0 ? 0 : e};
}

std::string numberText(float value) {
  // Negative zero also compares equal to 0.0f, so it prints without a minus sign; zero must not
  // reach exactDecimal().
  if (value == 0.0f) return " 0";
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFF;
  const std::uint32_t biased = bits >> 23;
  const std::uint64_t m = biased == 0 ? bits : (bits & 0x7FFFFF) | 0x800000;
  // A subnormal has no hidden bit and shares the exponent of biased value 1, hence −149. For 1.0f,
  // biased is 127, so m = 2^23 and e = −23.
  const int e = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  ExactDecimal exact = exactDecimal(m, e);
  std::string digits = exact.digits;
  int p = exact.exponent;  // power of ten of the last digit
  if (digits.size() > 7) {
    const bool up = digits[7] >= '5';
    // The dropped digits are counted before the resize, so that p becomes the power of the seventh
    // digit.
    p += static_cast<int>(digits.size()) - 7;
    digits.resize(7);
    if (up) incrementDigits(digits);
  }
  // Also shortens the eight digits that "9999999" rounds up to: "10000000" becomes "1" with p
  // raised by 7, so k stays at most 7.
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++p;
  }
  const int k = static_cast<int>(digits.size());
  // The count of digits before the decimal point; zero or less means the value is below 1. For
  // 0.5f, digits is "5", p = −1, k = 1 and i = 0.
  const int i = p + k;
  std::string text = std::signbit(value) ? "-" : " ";
  // The plain form needs at most seven places on either side of the point. 9999999 has i = 7 and
  // stays plain, while 10000000 has i = 8 and becomes " 1E+07".
  if (i <= 7 && p >= -7) {
    if (i >= k) {
      text.append(digits).append(static_cast<std::size_t>(i - k), '0');
    } else if (i > 0) {
      text.append(digits, 0, static_cast<std::size_t>(i)).append(1, '.');
      text.append(digits, static_cast<std::size_t>(i));
    } else {
      // No zero is written before the point: 0.05f has i = −1 and gives " .05".
      text.append(1, '.').append(static_cast<std::size_t>(-i), '0').append(digits);
    }
    return text;
  }
  const int x = i - 1;
  text.append(1, digits[0]);
  if (k > 1) text.append(1, '.').append(digits, 1);
  text.append(x >= 0 ? "E+" : "E-");
  const int magnitude = std::abs(x);
  // Two exponent digits are enough, since finite nonzero Singles lie between about 1E-45 and
  // 3E+38.
  text.append(1, static_cast<char>('0' + magnitude / 10));
  text.append(1, static_cast<char>('0' + magnitude % 10));
  return text;
}

// ---- Big natural numbers ---------------------------------------------------------------------

BigNat::BigNat(std::uint64_t value) {
  for (; value != 0; value >>= 32) limbs_.push_back(static_cast<std::uint32_t>(value));
}

BigNat BigNat::powerOf(std::uint32_t base, int exponent) {
  BigNat power(1);
  for (int i = 0; i < exponent; ++i) power.multiply(base);
  return power;
}

void BigNat::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

// The product plus carry is at most (2^32 − 1) × 2^32, so it fits 64 bits and the final carry fits
// one limb. A zero factor leaves zero limbs, which trim() removes.
void BigNat::multiply(std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (auto& limb : limbs_) {
    const std::uint64_t product = std::uint64_t{limb} * factor + carry;
    limb = static_cast<std::uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  trim();
}

void BigNat::shiftLeft(int bits) {
  // Inserting low zero limbs into an empty vector would make zero look nonzero to isZero().
  if (isZero()) return;
  limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0);
  const int rest = bits % 32;
  // Going on with rest = 0 would shift a 32-bit limb by 32, which is undefined.
  if (rest == 0) return;
  std::uint32_t carry = 0;
  for (auto& limb : limbs_) {
    const std::uint32_t next = limb >> (32 - rest);
    limb = (limb << rest) | carry;
    carry = next;
  }
  if (carry != 0) limbs_.push_back(carry);
}

void BigNat::shiftRight1() {
  // Runs from the low limb up, so the next limb still has its old lowest bit when that bit is
  // copied down.
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    limbs_[i] >>= 1;
    if (i + 1 < limbs_.size()) limbs_[i] |= limbs_[i + 1] << 31;
  }
  trim();
}

void BigNat::subtract(const BigNat& other) {
  assert(compare(other, *this) <= 0);
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::int64_t difference = std::int64_t{limbs_[i]} - borrow -
                              (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
    borrow = difference < 0 ? 1 : 0;
    // Adds 2^32 back when the difference went negative. In 2^32 − 1 the low limb becomes
    // 0xFFFFFFFF and the borrow clears the top limb, which trim() drops.
    limbs_[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
  }
  trim();
}

int BigNat::bitLength() const {
  if (limbs_.empty()) return 0;
  return 32 * static_cast<int>(limbs_.size() - 1) + 32 - std::countl_zero(limbs_.back());
}

std::uint64_t BigNat::low64() const {
  std::uint64_t value = 0;
  if (!limbs_.empty()) value = limbs_[0];
  if (limbs_.size() > 1) value |= std::uint64_t{limbs_[1]} << 32;
  return value;
}

int compare(const BigNat& a, const BigNat& b) {
  // More limbs means a larger number only because top limbs are nonzero.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

// ---- Reading ----------------------------------------------------------------------------------

namespace {

BigNat shifted(BigNat value, int bits) {
  value.shiftLeft(bits);
  return value;
}

// floor(log2(numerator / denominator)) for a nonzero quotient.
int floorLog2(const BigNat& numerator, const BigNat& denominator) {
  // The difference of bit lengths is either the answer or one too high. For 4/3 it is 3 − 2 = 1,
  // but 4 < 3 × 2, so the result is 0.
  int estimate = numerator.bitLength() - denominator.bitLength();
  const bool below = estimate >= 0 ? compare(numerator, shifted(denominator, estimate)) < 0
                                   : compare(shifted(numerator, -estimate), denominator) < 0;
  return below ? estimate - 1 : estimate;
}

}  // namespace

// The denominator must not be zero. Both numbers are taken by value because the division uses them
// up.
Rounded roundRational(BigNat numerator, BigNat denominator, const Format& format) {
  if (numerator.isZero()) return {};
  const int minScale = 1 - format.bias - (format.precision - 1);  // the last place of subnormals
  const int scale = std::max(floorLog2(numerator, denominator) - (format.precision - 1), minScale);
  // quotient = floor(value / 2^scale) < 2^precision, found one bit at a time.
  if (scale < 0) numerator.shiftLeft(-scale);
  if (scale > 0) denominator.shiftLeft(scale);
  // Halved after each bit, so it equals the denominator at bit 0, and what is left in the
  // numerator is then the remainder.
  BigNat step = shifted(denominator, format.precision);
  std::uint64_t quotient = 0;
  for (int bit = format.precision; bit >= 0; --bit) {
    if (compare(step, numerator) <= 0) {
      numerator.subtract(step);
      quotient |= 1ULL << bit;
    }
    step.shiftRight1();
  }
  // Compares twice the remainder with the denominator. For binary32, 2^24 + 1 leaves a tie on the
  // even quotient 2^23 and rounds down; 2^24 + 3 ties on an odd one and rounds up to 2^24 + 4.
  const int half = compare(shifted(numerator, 1), denominator);
  if (half > 0 || (half == 0 && (quotient & 1) != 0)) ++quotient;

  int exponent = scale;
  // Rounding up carried into a new bit; the quotient is a power of two, so halving it loses
  // nothing.
  if (quotient == 1ULL << format.precision) {
    quotient >>= 1;
    ++exponent;
  }
  const std::uint64_t hidden = 1ULL << (format.precision - 1);
  if (quotient < hidden) return {quotient, false};  // subnormal or zero
  // For 1/1 in binary32 the scale is −23 and the quotient 2^23, so biased is 127 and the bits are
  // 0x3F800000. A subnormal rounded up to the hidden bit gets biased value 1.
  const int biased = exponent + (format.precision - 1) + format.bias;
  if (biased >= format.maxBiased) return {0, true};
  return {(std::uint64_t(biased) << (format.precision - 1)) | (quotient - hidden), false};
}

// The sign bit is masked away, so the result is a magnitude and the caller adds the sign.
Rounded doubleToSingle(std::uint64_t bits) {
  const std::uint64_t biased = (bits >> 52) & 0x7FF;
  const std::uint64_t m =
      biased == 0 ? bits & ((1ULL << 52) - 1) : (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
  const int e = biased == 0 ? -1074 : static_cast<int>(biased) - 1075;
  BigNat numerator(m), denominator(1);
  if (e >= 0)
    numerator.shiftLeft(e);
  else
    denominator.shiftLeft(-e);
  return roundRational(numerator, denominator, kBinary32);
}

// A negative exponent goes into the denominator, which keeps both sides whole: 15 × 10^−1 is
// 15/10.
Rounded decimalToDouble(const BigNat& digits, int exponent) {
  BigNat numerator = digits, denominator(1);
  if (exponent >= 0) {
    for (int i = 0; i < exponent; ++i) numerator.multiply(10);
  } else {
    denominator = BigNat::powerOf(10, -exponent);
  }
  return roundRational(numerator, denominator, kBinary64);
}

Rounded decimalToSingle(const BigNat& digits, int exponent) {
  const Rounded wide = decimalToDouble(digits, exponent);
  // An overflowed result has zero bits, so passing it on would turn the overflow into a plain
  // zero.
  if (wide.overflow) return wide;
  return doubleToSingle(wide.bits);
}

void keptValue(const TypedDecimal& typed, BigNat& significant, int& scale) {
  const std::size_t first = typed.digits.find_first_not_of('0');
  significant = BigNat(0);
  scale = 0;
  if (first == std::string::npos) return;
  // Leading zeros do not use up the 18 places, and digits past them are dropped without rounding.
  const std::size_t count = std::min<std::size_t>(18, typed.digits.size() - first);
  std::uint64_t kept = 0;  // at most 18 digits: below 10^18
  for (std::size_t i = first; i < first + count; ++i) {
    kept = kept * 10 + static_cast<std::uint64_t>(typed.digits[i] - '0');
  }
  significant = BigNat(kept);
  // Moves the point to the end of the kept digits. "0012.5" has first = 2, count = 3 and
  // pointIndex = 4, so 125 gets scale 4 − 5 = −1. Dropped digits raise the scale in the same way.
  scale = typed.exponent + typed.pointIndex - static_cast<int>(first + count);
}

}  // namespace dmcal::reference
