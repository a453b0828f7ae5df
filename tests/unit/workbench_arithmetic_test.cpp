// The closed forms the command-line forms use, against the slow forms they stand for: the
// pattern against the table rows' subtractions; and the steps of a decimal text.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "calc/diode_arithmetic.h"
#include "console/numtext/number_text.h"
#include "parallel_check.h"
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

struct StepCase {
  const char* text;
  std::int64_t rxCode;  // nothing: no exact decimal
  std::int64_t txCode;
  bool onStep;
};

// A code is taken from the digits of the text, in every form the number reader accepts; a tie
// goes away from zero, and a digit far past the tie decides it.
TEST(WorkbenchArithmetic, CodesCountTheStepsOfTheDecimalText) {
  const StepCase cases[] = {
      {"144.0875", 24538, 28818, false},  // a 12.5 kHz channel: the tie goes up
      {"144.0025", 24521, 28801, false},
      {"144.08749999999999999999", 24537, 28817, false},  // past 18 digits, still read
      {"144.08750000000000000001", 24538, 28818, false},
      {" 1.440875E2 ", 24538, 28818, false},
      {"14408.75d-2", 24538, 28818, false},
      {"- 1 4 4 . 0 8 7 5 !", -33098, -28818, false},  // blanks anywhere, a type mark
      {"145.6#", 24840, 29120, true},
      {"145%", 24720, 29000, true},
      {"21.3875", -3, 4278, false},  // below 21.4 MHz the tie goes down, away from zero
      {"19.007499999999", -479, 3801, false},
      {"-0", -4280, 0, true},
      {"1E-30", -4280, 0, false},
      {".005", -4279, 1, true},
      {"3999999999.999999999", 799999995720, 800000000000, false},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<ExactMegahertz> exact = exactMegahertz(c.text);
    ASSERT_TRUE(exact);
    EXPECT_EQ(rxStepCode(*exact).code, c.rxCode);
    EXPECT_EQ(txStepCode(*exact).code, c.txCode);
    EXPECT_EQ(txStepCode(*exact).onStep, c.onStep);
  }
  for (const char* text : {"&H91", "4E9", "-4000000000", "1E30", "145 MHz", "1..5", "."}) {
    EXPECT_FALSE(exactMegahertz(text)) << text;
  }
}

// The steps of the number the screen's heading shows for a typed text.
StepCode headingSteps(std::string_view text, StepCode (*steps)(const ExactMegahertz&)) {
  const float typed = readFrequency(text).value;
  const float scaled = roundToSingle(scaledExpression(typed)).value;
  const NumberText heading = formatSingle(roundToSingle(headingExpression(scaled)).value);
  return steps(*exactMegahertz(std::string_view(heading.data(), heading.size())));
}

// `units` times 10^-decimals MHz, with all its decimals: "5.127499".
std::string decimalText(std::uint64_t units, int decimals) {
  std::uint64_t scale = 1;
  for (int d = 0; d < decimals; ++d) scale *= 10;
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%0*llu", static_cast<unsigned long long>(units / scale),
                decimals, static_cast<unsigned long long>(units % scale));
  return text;
}

// Every text of seven digits from 10 MHz to the top of RX's range, and of six from 0.1 MHz to
// 10, gets the same codes on the screen as in the command-line forms. Below 10 MHz the Single's
// two roundings can move a seventh digit of the heading: a text 1 Hz from a tie (5.127499)
// shows as the tie (5.1275) and takes the step above.
TEST(WorkbenchArithmetic, TheScreenAndTheFormsCountTheSameSteps) {
  struct Range {
    std::uint64_t first, count;
    int decimals;
  };
  constexpr Range kRanges[] = {{100'000, 900'000, 6},       // 0.100000 to 0.999999
                               {100'000, 900'000, 5},       // 1.00000 to 9.99999
                               {1'000'000, 9'000'000, 5},   // 10.00000 to 99.99999
                               {1'000'000, 2'490'751, 4}};  // 100.0000 to 349.0750
  std::uint64_t total = 0;
  for (const Range& range : kRanges) total += range.count;
  const CheckReport report = checkInParallel(
      total / kSampleDivisor,
      [&](std::uint64_t i) -> std::optional<std::string> {
        i *= kSampleDivisor;
        const Range* range = kRanges;
        for (; i >= range->count; ++range) i -= range->count;
        const std::string text = decimalText(range->first + i, range->decimals);
        const ExactMegahertz exact = *exactMegahertz(text);
        if (headingSteps(text, rxStepCode).code == rxStepCode(exact).code &&
            headingSteps(text, txStepCode).code == txStepCode(exact).code) {
          return std::nullopt;
        }
        return text;
      },
      4);
  EXPECT_EQ(report.failed, 0u) << summary(report);
  EXPECT_EQ(headingSteps("5.127499", txStepCode).code, 1026);
  EXPECT_EQ(txStepCode(*exactMegahertz("5.127499")).code, 1025);
}

}  // namespace
}  // namespace dmcal::test
