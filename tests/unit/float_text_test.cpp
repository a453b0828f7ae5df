// The portable shortest text of a Single against the standard library's std::to_chars, where the
// library has it: the same characters for every kind of value.
#include "console/numtext/float_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace dmcal {
namespace {

std::string portableText(float value, std::chars_format format) {
  // 64 characters hold even the longest fixed texts: the smallest normal Single, negative, takes
  // 49, with 37 zeros after the point before its 9 digits.
  char text[64];
  return std::string(text, numtext::floatToChars(text, text + sizeof text, value, format));
}

std::string libraryText(float value, std::chars_format format) {
  char text[64];
  // to_chars writes no terminating null, so the string ends at the returned ptr.
  return std::string(text, std::to_chars(text, text + sizeof text, value, format).ptr);
}

void expectSameText(float value) {
  for (auto format : {std::chars_format::fixed, std::chars_format::scientific}) {
    // A failed ASSERT leaves only this function: the scientific form is then not tried, but the
    // callers' loops go on to their next value.
    ASSERT_EQ(portableText(value, format), libraryText(value, format))
        << "value " << value << (format == std::chars_format::fixed ? " fixed" : " scientific");
  }
}

TEST(FloatText, EdgesAsTheLibraryWritesThem) {
  // From 2^24 = 16777216 on, Singles skip odd integers, so 16777217.0f rounds to the entry before
  // it.
  constexpr float kEdges[] = {0.0f,
                              -0.0f,
                              1.0f,
                              0.1f,
                              145.6f,
                              146.94f,
                              144.0875f,
                              1e6f,
                              3e7f,
                              16777215.0f,
                              16777216.0f,
                              16777217.0f,
                              1e20f,
                              0x1p53f,
                              1e-7f,
                              9.999999e9f,
                              std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::denorm_min(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
  for (float value : kEdges) expectSameText(value);
  // NaN is pinned to a literal instead of being compared with the library.
  EXPECT_EQ(portableText(std::nanf(""), std::chars_format::fixed), "nan");
}

TEST(FloatText, RandomSinglesOfEveryExponentAndFrequencies) {
  // The fixed seed gives the same bit patterns in every run, so a failure can be repeated.
  std::mt19937 random(2027);
  for (int i = 0; i < 100000; ++i) {
    const std::uint32_t bits = random();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // About 1 pattern in 256 has an all-ones exponent (infinity or NaN) and is skipped.
    if (std::isfinite(value)) expectSameText(value);
  }
  // Up to 2000.000 in steps of 0.001: 145600 becomes 145.6f. These integers stay below 2^24, so
  // the cast is exact and only the division rounds.
  std::uniform_int_distribution<int> thousandths(0, 2'000'000);
  for (int i = 0; i < 20000; ++i) expectSameText(static_cast<float>(thousandths(random)) / 1000.0f);
}

}  // namespace
}  // namespace dmcal
