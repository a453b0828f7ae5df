#include "console/numtext/float_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dmcal::numtext {
namespace {

constexpr int kMostDigits = 9;  // every Single reads back from nine significant digits

char* copied(char* first, char* last, const char* text, int length) {
  const auto size = static_cast<std::size_t>(length);
  if (length < 0 || size > static_cast<std::size_t>(last - first)) return first;
  std::memcpy(first, text, size);
  return first + size;
}

// The fewest digits after the first that read back as `value`: the correctly rounded text of
// that many digits is the nearest such text, so it is the one that reads back if any does.
int shortestPrecision(float value, char (&text)[64]) {
  for (int precision = 0; precision < kMostDigits; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) return precision;
  }
  return kMostDigits - 1;
}

}  // namespace

char* floatToChars(char* first, char* last, float value, std::chars_format format) {
  char text[64];
  if (!std::isfinite(value)) {
    const char* name = std::isnan(value) ? "nan" : "inf";
    std::snprintf(text, sizeof text, "%s%s", std::signbit(value) ? "-" : "", name);
    return copied(first, last, text, static_cast<int>(std::strlen(text)));
  }
  const int precision = shortestPrecision(value, text);
  if (format == std::chars_format::scientific) {
    return copied(first, last, text, static_cast<int>(std::strlen(text)));
  }
  // Fixed: the same digits, rounded at the same place. From 2^24 on every Single is a whole
  // number, written with all its digits.
  const int exponent = std::atoi(std::strchr(text, 'e') + 1);
  const int decimals =
      std::fabs(value) >= 0x1p24f || precision <= exponent ? 0 : precision - exponent;
  const int length = std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
  return copied(first, last, text, length);
}

}  // namespace dmcal::numtext
