// The number text of a Single: sign position, then the rounded digits in the plain form
// ("145.6", ".00001", "1000000") or the exponent form ("1.234568E+12", "1E-08").
//
// The layout works on the seven digits as one block: they are written once, with their trailing
// zeros, and each form copies fixed-size pieces of the block into the 16-byte text, so that the
// common cases run without loops.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "console/numtext/number_text.h"
#include "console/numtext/seven_digits.h"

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
