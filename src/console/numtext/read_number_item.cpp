// Reading one numeric item of an accepted input line.
//
// An item is: blanks; a decimal number ("-145.6", "1.456E2", "1456d-1", blanks allowed anywhere
// inside) or a prefixed one ("&H1F", "&O17", "&17"); an optional type suffix (! # % &); blanks;
// the terminator. The value goes by way of binary64: the decimal is rounded to the nearest
// binary64, that to the nearest Single, both ties to even.
#include <array>
#include <bit>
#include <cstdint>

#include "console/numtext/bit_copy.h"
#include "console/numtext/decimal_to_binary.h"
#include "console/numtext/fixed_uint.h"
#include "console/numtext/number_text.h"

namespace dmcal {
namespace {

using numtext::Binary32Format;
using numtext::RoundedBinary;

// Digits after the 18th significant one are ignored; the exponent's magnitude saturates.
constexpr int kKeptDigits = 18;
constexpr int kMaxExponentMagnitude = 32767;

constexpr std::uint8_t upper(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}
constexpr bool isBlank(std::uint8_t c) {
  return c <= ' ' && (c == ' ' || c == '\t' || c == '\n');
}
// Inside a decimal number a CR is skipped too.
constexpr bool isDecimalBlank(std::uint8_t c) {
  return c <= ' ' && (isBlank(c) || c == '\r');
}
constexpr bool isDigit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}

class Cursor {
 public:
  explicit Cursor(const std::uint8_t* at) : at_(at) {}
  std::uint8_t raw() const { return *at_; }
  std::uint8_t peek() const { return upper(*at_); }
  void take() { ++at_; }
  const std::uint8_t* at() const { return at_; }
  void moveTo(const std::uint8_t* at) { at_ = at; }
  void skipBlanks() {
    while (isBlank(*at_)) ++at_;
  }
  void skipDecimalBlanks() {
    while (isDecimalBlank(*at_)) ++at_;
  }
  bool takeIf(std::uint8_t c) {
    if (peek() != c) return false;
    take();
    return true;
  }
  // An optional "+" or "-"; true for "-".
  bool takeSign() {
    const std::uint8_t c = *at_;
    if (c != '+' && c != '-') return false;
    ++at_;
    return c == '-';
  }

 private:
  const std::uint8_t* at_;
};

// What the item holds before the suffix: a decimal N × 10^n, not yet converted, or the integer
// of a prefixed number.
struct Scanned {
  bool prefixed = false;
  bool plain = true;  // no point and no exponent mark
  bool negative = false;
  bool zero = true;                 // a decimal with no significant digit, which reads as +0
  std::uint64_t significand = 0;    // N, 18 digits
  int exponent = 0;                 // n
  std::int64_t integer = 0;         // a prefixed number's value
  std::int64_t prefixedDigits = 0;  // its digits as unsigned, then the sign
};

std::uint64_t bitsOfInteger(std::int64_t value) {
  // Integers below 2^33 in magnitude are exact in binary64 whatever the rounding setting.
  return bitCopy<std::uint64_t>(static_cast<double>(value));
}

// ---- Decimal numbers -------------------------------------------------------------------------

struct Mantissa {
  std::uint64_t significand = 0;  // the first 18 significant digits
  int kept = 0;
  std::int64_t pointPosition = 0;  // j: digits from the first significant one to the point
  bool significant = false;        // a digit other than 0 was read
  bool point = false;
};

// Up to the first significant digit: zeros, blanks and the point. False when a second point
// ends the mantissa before any digit ("..": taken, and `at` moved past it).
bool skipLeadingZeros(const std::uint8_t*& at, Mantissa& mantissa) {
  bool digitSeen = false;
  for (; *at < '1' || *at > '9'; ++at) {
    const std::uint8_t c = *at;
    if (c == '0') {
      digitSeen = true;
      if (mantissa.point) --mantissa.pointPosition;  // a zero between the point and the number
    } else if (c == '.' && !mantissa.point) {
      mantissa.point = true;
    } else if (c == '.' && !digitSeen) {
      ++at;
      return false;
    } else if (!isDecimalBlank(c)) {
      break;
    }
  }
  return true;
}

// From the first significant digit on: digits, blanks and at most one point. A second point
// after digits stays unread.
void scanSignificantDigits(const std::uint8_t*& at, Mantissa& mantissa) {
  mantissa.significant = true;
  std::uint64_t significand = 0;  // in locals, so that the loop keeps them in registers
  int kept = 0;
  for (;;) {
    const std::uint8_t* const run = at;  // a run of digits
    for (unsigned digit; (digit = *at - unsigned{'0'}) < 10; ++at) {
      if (kept < kKeptDigits) {
        significand = significand * 10 + digit;
        ++kept;
      }
    }
    if (!mantissa.point) mantissa.pointPosition += at - run;
    if (*at == '.' && !mantissa.point) {
      mantissa.point = true;
    } else if (!isDecimalBlank(*at)) {
      break;
    }
    ++at;
  }
  mantissa.significand = significand;
  mantissa.kept = kept;
}

// Digits with at most one point; blanks anywhere are taken. A second point ends the mantissa
// unread after a digit, and taken when no digit came before it ("..").
Mantissa scanMantissa(Cursor& in) {
  Mantissa mantissa;
  const std::uint8_t* at = in.at();
  if (!skipLeadingZeros(at, mantissa)) {
    in.moveTo(at);
    in.skipDecimalBlanks();
    return mantissa;
  }
  if (isDigit(*at)) scanSignificantDigits(at, mantissa);
  in.moveTo(at);
  return mantissa;
}

// The optional exponent after "E" or "D"; 0 without digits ("1E", "1E+").
int scanExponent(Cursor& in) {
  in.skipDecimalBlanks();
  const bool negative = in.takeSign();
  int magnitude = 0;
  for (;; in.take()) {
    const std::uint8_t c = in.raw();
    if (isDigit(c)) {
      const int digit = c - '0';
      magnitude = magnitude > (kMaxExponentMagnitude - digit) / 10 ? kMaxExponentMagnitude
                                                                   : magnitude * 10 + digit;
    } else if (!isDecimalBlank(c)) {
      break;
    }
  }
  return negative ? -magnitude : magnitude;
}

// 10^0 .. 10^18.
constexpr auto kPowersOfTen = numtext::powersOf<10, kKeptDigits + 1>();

// The kept digits filled up with zeros to 18 digits.
std::uint64_t significandOf(const Mantissa& mantissa) {
  return mantissa.significand * kPowersOfTen[kKeptDigits - mantissa.kept];
}

// n = e + j − 18, limited to the range in which a limit changes no result.
int decimalExponent(const Mantissa& mantissa, int exponent) {
  const std::int64_t n = exponent + mantissa.pointPosition - kKeptDigits;
  if (n < numtext::kMinDecimalExponent) return numtext::kMinDecimalExponent;
  if (n > numtext::kMaxDecimalExponent) return numtext::kMaxDecimalExponent;
  return static_cast<int>(n);
}

Scanned scanDecimal(Cursor& in) {
  in.skipDecimalBlanks();
  const bool negative = in.takeSign();
  in.skipDecimalBlanks();
  const Mantissa mantissa = scanMantissa(in);
  Scanned scanned;
  scanned.plain = !mantissa.point;
  int exponent = 0;
  if (in.peek() == 'E' || in.peek() == 'D') {
    scanned.plain = false;
    in.take();
    exponent = scanExponent(in);
  }
  scanned.negative = negative;
  scanned.zero = !mantissa.significant;  // then +0, whatever the sign and the exponent
  if (mantissa.significant) {
    scanned.significand = significandOf(mantissa);
    scanned.exponent = decimalExponent(mantissa, exponent);
  }
  return scanned;
}

// ---- Prefixed numbers ------------------------------------------------------------------------

int digitValue(std::uint8_t c, unsigned radix) {
  int value = 99;
  if (isDigit(c)) value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < static_cast<int>(radix) ? value : -1;
}

// After the "&": the digits are read as an unsigned 32-bit number (more digits wrap modulo 2^32),
// a "-" negates it modulo 2^32, and the result is a signed 32-bit integer; without the suffix
// "&", a result whose upper 16 bits are zero is a signed 16-bit integer.
Scanned scanPrefixed(Cursor& in) {
  unsigned radix = 8;
  if (in.takeIf('H')) {
    radix = 16;
  } else {
    in.takeIf('O');
  }
  const bool negative = in.takeSign();
  std::uint32_t digits = 0;
  for (int digit = digitValue(in.peek(), radix); digit >= 0; digit = digitValue(in.peek(), radix)) {
    digits = digits * radix + static_cast<std::uint32_t>(digit);
    in.take();
  }
  const std::uint32_t word = negative ? 0U - digits : digits;
  std::int64_t value = static_cast<std::int32_t>(word);
  if (in.peek() != '&' && word >> 16 == 0) value = static_cast<std::int16_t>(word);

  Scanned scanned;
  scanned.prefixed = true;
  scanned.integer = value;
  scanned.prefixedDigits = negative ? -std::int64_t{digits} : std::int64_t{digits};
  return scanned;
}

// ---- The item ------------------------------------------------------------------------------

// Whether the value lies in low … high; a decimal is judged by its binary64 value, and one
// too large for binary64 lies in no range.
bool inRange(const Scanned& scanned, double low, double high) {
  if (scanned.prefixed) return scanned.integer >= low && scanned.integer <= high;
  if (scanned.zero) return true;
  const auto wide = numtext::decimalToBinary64(scanned.significand, scanned.exponent);
  if (wide.overflow) return false;
  const double magnitude = bitCopy<double>(wide.bits);
  return scanned.negative ? -magnitude >= low : magnitude <= high;
}

// The value as a Single, or an overflow.
RoundedBinary<Binary32Format> singleOf(const Scanned& scanned) {
  if (scanned.prefixed) return numtext::narrowToBinary32(bitsOfInteger(scanned.integer));
  if (scanned.zero) return {0, false};
  auto single = numtext::decimalToBinary32(scanned.significand, scanned.exponent);
  if (scanned.negative) single.bits |= 0x80000000U;
  return single;
}

// The suffix "%" or "&" that the number does not satisfy is a type mismatch; "!" and "#" always
// fit; any other byte is no suffix. For "&" a prefixed number is judged by its digits and sign
// before the 32-bit reading.
bool suffixFits(Cursor& in, const Scanned& scanned) {
  switch (in.raw()) {
    case '!':
    case '#':
      in.take();
      return true;
    case '%':
      in.take();
      return scanned.plain && inRange(scanned, -32768.0, 32767.0);
    case '&':
      in.take();
      if (scanned.prefixed) {
        return scanned.prefixedDigits >= INT32_MIN && scanned.prefixedDigits <= INT32_MAX;
      }
      return scanned.plain && inRange(scanned, -2147483648.0, 2147483647.0);
    default:
      return true;
  }
}

}  // namespace

NumberItem readNumberItem(const std::uint8_t* line, std::size_t& position) {
  Cursor in(line + position);
  in.skipBlanks();
  const Scanned scanned = in.takeIf('&') ? scanPrefixed(in) : scanDecimal(in);

  NumberItem item;
  if (!suffixFits(in, scanned)) {  // checked before any overflow
    item.error = NumberItem::kTypeMismatch;
    return item;
  }
  const RoundedBinary<Binary32Format> single = singleOf(scanned);
  if (single.overflow) {
    item.error = NumberItem::kOverflow;
    return item;
  }
  item.value = bitCopy<float>(single.bits);

  in.skipBlanks();
  item.terminator = in.peek();
  if (item.terminator != 0) in.take();
  position = static_cast<std::size_t>(in.at() - line);
  return item;
}

}  // namespace dmcal
