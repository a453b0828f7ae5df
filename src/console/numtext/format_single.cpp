// The number text of a Single: sign position, then the rounded digits in the plain form
// ("145.6", ".00001", "1000000") or the exponent form ("1.234568E+12", "1E-08").
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "console/numtext/number_text.h"
#include "console/numtext/seven_digits.h"

namespace dmcal {
namespace {

using numtext::SevenDigits;

// Rounded digits with the trailing zeros removed: magnitude = digits × 10^exponent.
struct Digits {
  std::array<char, 7> text;
  int count;     // k, 1 … 7
  int exponent;  // p, the power of ten of the last digit
};

Digits trimmed(SevenDigits rounded) {
  std::uint32_t value = rounded.digits;
  int exponent = rounded.exponent;
  while (value % 10 == 0) {
    value /= 10;
    ++exponent;
  }
  Digits digits{{}, 0, exponent};
  std::array<char, 7> reversed{};
  do {
    reversed[digits.count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int i = 0; i < digits.count; ++i) digits.text[i] = reversed[digits.count - 1 - i];
  return digits;
}

class TextBuilder {
 public:
  void put(char c) { text_.bytes[text_.length++] = c; }
  void put(const char* from, int count) {
    for (int i = 0; i < count; ++i) put(from[i]);
  }
  void zeros(int count) {
    for (int i = 0; i < count; ++i) put('0');
  }
  NumberText done() const { return text_; }

 private:
  NumberText text_{};
};

// i = p + k digits stand in front of the point; the text never starts with "0." nor ends in ".".
void putPlain(TextBuilder& out, const Digits& digits) {
  const int before = digits.exponent + digits.count;
  if (before >= digits.count) {
    out.put(digits.text.data(), digits.count);
    out.zeros(before - digits.count);
  } else if (before > 0) {
    out.put(digits.text.data(), before);
    out.put('.');
    out.put(digits.text.data() + before, digits.count - before);
  } else {
    out.put('.');
    out.zeros(-before);
    out.put(digits.text.data(), digits.count);
  }
}

// The decimal exponent of a Single lies in −45 … 38: two digits always suffice.
void putExponentForm(TextBuilder& out, const Digits& digits) {
  out.put(digits.text[0]);
  if (digits.count > 1) {
    out.put('.');
    out.put(digits.text.data() + 1, digits.count - 1);
  }
  const int exponent = digits.exponent + digits.count - 1;
  out.put('E');
  out.put(exponent >= 0 ? '+' : '-');
  const int magnitude = exponent >= 0 ? exponent : -exponent;
  out.put(static_cast<char>('0' + magnitude / 10));
  out.put(static_cast<char>('0' + magnitude % 10));
}

}  // namespace

NumberText formatSingle(float value) {
  TextBuilder out;
  out.put(std::signbit(value) && value != 0.0f ? '-' : ' ');
  const float magnitude = std::fabs(value);
  if (magnitude == 0.0f) {
    out.put('0');
  } else if (!std::isfinite(magnitude)) {
    // Never printed: every arithmetic result that would be one raises an error first.
    out.put(std::isnan(magnitude) ? "NAN" : "INF", 3);
  } else {
    const Digits digits = trimmed(numtext::roundToSevenDigits(magnitude));
    const int before = digits.exponent + digits.count;
    if (before <= 7 && digits.exponent >= -7) {
      putPlain(out, digits);
    } else {
      putExponentForm(out, digits);
    }
  }
  return out.done();
}

}  // namespace dmcal
