// Independent exact methods that the number-text tests compare the program's conversions with.
// They are written for plainness, not speed: decimal digit strings for printing, and rational
// numbers with bit-by-bit long division for reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dmcal::reference {

// The exact decimal expansion of m × 2^e: value = digits × 10^exponent, no leading zeros.
struct ExactDecimal {
  std::string digits;
  int exponent;
};
ExactDecimal exactDecimal(std::uint64_t m, int e);

// The number text of a finite Single: the exact expansion cut after 7 significant digits and
// rounded up when the 8th digit is 5 or more, then laid out by the form rules.
std::string numberText(float value);

// An unsigned integer of any size.
class BigNat {
 public:
  explicit BigNat(std::uint64_t value = 0);
  static BigNat powerOf(std::uint32_t base, int exponent);
  void multiply(std::uint32_t factor);
  void shiftLeft(int bits);
  void shiftRight1();
  void subtract(const BigNat& other);  // precondition: other <= *this
  int bitLength() const;
  bool isZero() const { return limbs_.empty(); }
  bool isOdd() const { return !limbs_.empty() && (limbs_[0] & 1) != 0; }
  std::uint64_t low64() const;
  friend int compare(const BigNat& a, const BigNat& b);

 private:
  void trim();
  std::vector<std::uint32_t> limbs_;  // little-endian base 2^32
};

struct Format {
  int precision;  // significand bits with the hidden bit
  int bias;
  int maxBiased;  // the biased exponent of infinity
};
inline constexpr Format kBinary64{53, 1023, 2047};
inline constexpr Format kBinary32{24, 127, 255};

struct Rounded {
  std::uint64_t bits = 0;  // magnitude bits
  bool overflow = false;
};

// numerator / denominator rounded to the nearest value of the format, ties to even.
Rounded roundRational(BigNat numerator, BigNat denominator, const Format& format);

// digits × 10^exponent rounded to binary64, then that to binary32 (the intended double
// rounding); overflow at either step.
Rounded decimalToSingle(const BigNat& digits, int exponent);
Rounded decimalToDouble(const BigNat& digits, int exponent);
// The binary64 value given by its bits rounded to binary32.
Rounded doubleToSingle(std::uint64_t bits);

// The decimal value of a typed number text: its digits, with the point after `pointIndex` of
// them, times 10^exponent; only the first 18 significant digits count.
struct TypedDecimal {
  std::string digits;  // '0' .. '9'
  int pointIndex;      // digits before the point (digits.size() when there is none)
  int exponent;
};
// The value of the 18 kept digits: significant × 10^scale; significant is zero for all zeros.
void keptValue(const TypedDecimal& typed, BigNat& significant, int& scale);

}  // namespace dmcal::reference
