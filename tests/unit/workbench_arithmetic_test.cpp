// The closed forms the command-line forms use, against the slow forms they stand for: the
// pattern against the table rows' subtractions, the raster check against reading the step's
// frequency text with the number reader.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "calc/diode_arithmetic.h"
#include "workbench/frequency.h"

namespace dmcal::test {
namespace {

using namespace dmcal::workbench;

// Statements 60 to 136 for one code.
std::uint16_t rowsPattern(float code) {
  std::uint16_t pattern = 0;
  float weight = 32768.0f;
  for (int bit = 15; bit >= 1; --bit) {
    if (code >= weight) {
      pattern = static_cast<std::uint16_t>(pattern | 1U << (bit - 1));
      code = static_cast<float>(static_cast<double>(code) - static_cast<double>(weight));
    }
    weight /= 2.0f;
  }
  return pattern;
}

TEST(WorkbenchArithmetic, PatternIsWhatTheRowsPrint) {
  for (float code :
       {-1e30f, -280.0f, -0.5f, -0.0f, 0.0f, 1.0f, 1.998046875f, 2.0f, 24521.998f, 24720.0f,
        29120.002f, 65533.5f, 65534.0f, 65535.99f, 65536.0f, 82720.0f, 1e30f, 3.4028235e38f}) {
    EXPECT_EQ(patternOf(code), rowsPattern(code)) << code;
  }
  std::mt19937 random(14);
  for (int i = 0; i < 200000; ++i) {
    const float code = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(code)) continue;
    ASSERT_EQ(patternOf(code), rowsPattern(code)) << code;
  }
}

// Singles at and around every step of a band, and far off them: the quick distance test of the
// raster check has to agree with the number reader everywhere.
TEST(WorkbenchArithmetic, RasterCheckAgreesWithTheNumberReader) {
  for (Side side : {Side::rx, Side::tx}) {
    for (std::int64_t code = 0; code <= 65535; code += 7) {
      const float step = readFrequency(stepFrequency(code, side)).value;
      for (int offset = -3; offset <= 3; ++offset) {
        const float typed = std::bit_cast<float>(
            static_cast<std::uint32_t>(std::bit_cast<std::uint32_t>(step) + offset));
        const bool plain = isPlainChannel(side, typed, static_cast<float>(code));
        ASSERT_EQ(plain, typed == step) << sideName(side) << " code " << code << " " << typed;
        EXPECT_EQ(rasterWarning(side, typed, static_cast<float>(code)).empty(), plain);
      }
    }
  }
}

}  // namespace
}  // namespace dmcal::test
