// Reading one numeric item of an accepted input line.
//
// An item is: blanks; a decimal number ("-145.6", "1.456E2", "1456d-1", blanks allowed anywhere
// inside) or a prefixed one ("&H1F", "&O17", "&17"); an optional type suffix (! # % &); blanks;
// the terminator. The value goes by way of binary64: the decimal is rounded to the nearest
// binary64, that to the nearest Single, both ties to even.
#include <bit>
#include <cstdint>

#include "console/numtext/decimal_to_binary.h"
#include "console/numtext/number_text.h"

namespace dmcal {
namespace {

using numtext::Binary32Format;
using numtext::RoundedBinary;

constexpr std::uint8_t kOverflow = 6;
constexpr std::uint8_t kTypeMismatch = 13;

// Digits after the 18th significant one are ignored; the exponent's magnitude saturates.
constexpr int kKeptDigits = 18;
constexpr int kMaxExponentMagnitude = 32767;

constexpr std::uint8_t upper(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}
constexpr bool isBlank(std::uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n';
}
// Inside a decimal number a CR is skipped too.
constexpr bool isDecimalBlank(std::uint8_t c) {
  return isBlank(c) || c == '\r';
}
constexpr bool isDigit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}

class Cursor {
 public:
  Cursor(const std::uint8_t* line, std::size_t position) : line_(line), position_(position) {}
  std::uint8_t peek() const { return upper(line_[position_]); }
  void take() { ++position_; }
  std::size_t position() const { return position_; }
  void skipBlanks() {
    while (isBlank(line_[position_])) ++position_;
  }
  void skipDecimalBlanks() {
    while (isDecimalBlank(line_[position_])) ++position_;
  }
  bool takeIf(std::uint8_t c) {
    if (peek() != c) return false;
    take();
    return true;
  }

 private:
  const std::uint8_t* line_;
  std::size_t position_;
};

// What the item holds before the suffix: its value as binary64 bits, or an overflow mark.
struct Scanned {
  std::uint64_t bits = 0;
  bool overflow = false;    // the decimal magnitude is at or above the binary64 limit
  bool plain = true;        // no point and no exponent mark
  bool fitsInteger = true;  // the value lies in the range of a 32-bit integer suffix "&"
  bool fitsShort = true;    // ... of a 16-bit integer suffix "%"
};

std::uint64_t bitsOfInteger(std::int64_t value) {
  // Integers below 2^33 in magnitude are exact in binary64 whatever the rounding setting.
  return std::bit_cast<std::uint64_t>(static_cast<double>(value));
}

// ---- Decimal numbers -------------------------------------------------------------------------

struct Mantissa {
  std::uint64_t significand = 0;  // the first 18 significant digits
  int kept = 0;
  std::int64_t pointPosition = 0;  // j: digits from the first significant one to the point
  bool significant = false;        // a digit other than 0 was read
  bool point = false;
};

void addDigit(Mantissa& mantissa, int digit) {
  if (!mantissa.significant) {
    if (digit == 0) {
      if (mantissa.point) --mantissa.pointPosition;  // a zero between the point and the number
      return;
    }
    mantissa.significant = true;
  }
  if (!mantissa.point) ++mantissa.pointPosition;
  if (mantissa.kept < kKeptDigits) {
    mantissa.significand = mantissa.significand * 10 + static_cast<unsigned>(digit);
    ++mantissa.kept;
  }
}

Mantissa scanMantissa(Cursor& in) {
  Mantissa mantissa;
  bool digitSeen = false;
  for (;;) {
    const std::uint8_t c = in.peek();
    if (isDigit(c)) {
      addDigit(mantissa, c - '0');
      digitSeen = true;
    } else if (c == '.' && !mantissa.point) {
      mantissa.point = true;
    } else if (c == '.' && !digitSeen) {
      in.take();  // ".." : the second point is taken and ends the mantissa
      in.skipDecimalBlanks();
      return mantissa;
    } else {
      return mantissa;
    }
    in.take();
    in.skipDecimalBlanks();
  }
}

// The optional exponent after "E" or "D"; 0 without digits ("1E", "1E+").
int scanExponent(Cursor& in) {
  bool negative = false;
  if (in.peek() == '+' || in.peek() == '-') {
    negative = in.peek() == '-';
    in.take();
    in.skipDecimalBlanks();
  }
  int magnitude = 0;
  while (isDigit(in.peek())) {
    const int digit = in.peek() - '0';
    magnitude = magnitude > (kMaxExponentMagnitude - digit) / 10 ? kMaxExponentMagnitude
                                                                 : magnitude * 10 + digit;
    in.take();
    in.skipDecimalBlanks();
  }
  return negative ? -magnitude : magnitude;
}

std::uint64_t significandOf(const Mantissa& mantissa) {
  std::uint64_t significand = mantissa.significand;
  for (int i = mantissa.kept; i < kKeptDigits; ++i) significand *= 10;  // filled up to 18 digits
  return significand;
}

// n = e + j − 18, limited to the range in which a limit changes no result.
int decimalExponent(const Mantissa& mantissa, int exponent) {
  const std::int64_t n = exponent + mantissa.pointPosition - kKeptDigits;
  if (n < numtext::kMinDecimalExponent) return numtext::kMinDecimalExponent;
  if (n > numtext::kMaxDecimalExponent) return numtext::kMaxDecimalExponent;
  return static_cast<int>(n);
}

void setIntegerFits(Scanned& scanned) {
  if (scanned.overflow) {
    scanned.fitsInteger = scanned.fitsShort = false;
    return;
  }
  const double value = std::bit_cast<double>(scanned.bits);
  scanned.fitsShort = value >= -32768.0 && value <= 32767.0;
  scanned.fitsInteger = value >= -2147483648.0 && value <= 2147483647.0;
}

Scanned scanDecimal(Cursor& in) {
  in.skipDecimalBlanks();
  bool negative = false;
  if (in.peek() == '+' || in.peek() == '-') {
    negative = in.peek() == '-';
    in.take();
    in.skipDecimalBlanks();
  }
  const Mantissa mantissa = scanMantissa(in);
  Scanned scanned;
  scanned.plain = !mantissa.point;
  int exponent = 0;
  if (in.peek() == 'E' || in.peek() == 'D') {
    scanned.plain = false;
    in.take();
    in.skipDecimalBlanks();
    exponent = scanExponent(in);
  }
  if (mantissa.significant) {  // otherwise +0, whatever the sign and the exponent
    const auto rounded =
        numtext::decimalToBinary64(significandOf(mantissa), decimalExponent(mantissa, exponent));
    scanned.overflow = rounded.overflow;
    scanned.bits = rounded.bits | (negative ? 1ULL << 63 : 0);
  }
  setIntegerFits(scanned);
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
  bool negative = false;
  if (in.peek() == '+' || in.peek() == '-') {
    negative = in.peek() == '-';
    in.take();
  }
  std::uint32_t digits = 0;
  for (int digit = digitValue(in.peek(), radix); digit >= 0; digit = digitValue(in.peek(), radix)) {
    digits = digits * radix + static_cast<std::uint32_t>(digit);
    in.take();
  }
  const std::uint32_t word = negative ? 0U - digits : digits;
  std::int64_t value = static_cast<std::int32_t>(word);
  if (in.peek() != '&' && word >> 16 == 0) value = static_cast<std::int16_t>(word);

  Scanned scanned;
  scanned.bits = bitsOfInteger(value);
  scanned.fitsShort = value >= -32768 && value <= 32767;
  const std::int64_t signedDigits = negative ? -std::int64_t{digits} : std::int64_t{digits};
  scanned.fitsInteger = signedDigits >= INT32_MIN && signedDigits <= INT32_MAX;
  return scanned;
}

// ---- The item ------------------------------------------------------------------------------

// The suffix "%" or "&" that the number does not satisfy is a type mismatch; "!" and "#" always
// fit; any other byte is no suffix.
bool suffixFits(Cursor& in, const Scanned& scanned) {
  switch (in.peek()) {
    case '!':
    case '#':
      in.take();
      return true;
    case '%':
      in.take();
      return scanned.plain && scanned.fitsShort;
    case '&':
      in.take();
      return scanned.plain && scanned.fitsInteger;
    default:
      return true;
  }
}

}  // namespace

NumberItem readNumberItem(const std::uint8_t* line, std::size_t& position) {
  Cursor in(line, position);
  in.skipBlanks();
  const Scanned scanned = in.takeIf('&') ? scanPrefixed(in) : scanDecimal(in);

  NumberItem item;
  if (!suffixFits(in, scanned)) {  // checked before any overflow
    item.error = kTypeMismatch;
    return item;
  }
  const RoundedBinary<Binary32Format> single = scanned.overflow
                                                   ? RoundedBinary<Binary32Format>{0, true}
                                                   : numtext::narrowToBinary32(scanned.bits);
  if (single.overflow) {
    item.error = kOverflow;
    return item;
  }
  item.value = std::bit_cast<float>(single.bits);

  in.skipBlanks();
  item.terminator = in.peek();
  if (item.terminator != 0) in.take();
  position = in.position();
  return item;
}

}  // namespace dmcal
