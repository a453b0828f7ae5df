// readNumberItem against exact rational rounding (numtext_reference.cpp): typed frequencies,
// random decimal texts across the whole exponent range, and values placed on the ties of the
// binary64 step and of the Single step.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "console/numtext/decimal_to_binary.h"
#include "numtext_reference.h"
#include "numtext_test_support.h"
#include "parallel_check.h"

namespace dmcal::test {
namespace {

using reference::BigNat;
using reference::TypedDecimal;
using test::checkInParallel;
using test::CheckReport;

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 1000003) {}
  std::uint64_t next() { return test::mix(state_++); }
  int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }
  int between(int low, int high) { return low + below(high - low + 1); }

 private:
  std::uint64_t state_;
};

std::string hex32(std::uint32_t bits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", bits);
  return text;
}

// What readNumberItem must give for a typed decimal: the first 18 significant digits rounded to
// binary64 and then to a Single, or error 6.
struct Expected {
  std::uint32_t bits;
  std::uint8_t error;
};

Expected expectedSingle(const TypedDecimal& typed, bool negative) {
  BigNat significant;
  int scale = 0;
  reference::keptValue(typed, significant, scale);
  if (significant.isZero()) return {0, 0};
  const reference::Rounded single = reference::decimalToSingle(significant, scale);
  if (single.overflow) return {0, 6};
  return {static_cast<std::uint32_t>(single.bits) | (negative ? 0x80000000U : 0), 0};
}

std::optional<std::string> compareRead(const std::string& typed, Expected want) {
  const auto got = test::readItem(typed);
  const std::uint32_t bits = test::bitsOf(got.item.value);
  if (got.item.error == want.error && (want.error != 0 || bits == want.bits) &&
      (want.error != 0 || got.item.terminator == 0)) {
    return std::nullopt;
  }
  return "\"" + typed + "\": got " + test::describe(got.item.value) + " error " +
         std::to_string(got.item.error) + " terminator " + std::to_string(got.item.terminator) +
         ", want " + hex32(want.bits) + " error " + std::to_string(want.error);
}

// The typed text of digits × 10^exponent in the form "digits" or "digitsEexponent".
std::string typedText(const std::string& digits, int exponent) {
  return exponent == 0 ? digits : digits + "E" + std::to_string(exponent);
}

std::optional<std::string> checkDecimal(const std::string& digits, int exponent) {
  const TypedDecimal typed{digits, static_cast<int>(digits.size()), exponent};
  return compareRead(typedText(digits, exponent), expectedSingle(typed, false));
}

TEST(ReadNumberItemExact, EveryThreeDecimalFrequencyRoundTrips) {
  // 1.000 … 999.999 reads as the Single nearest to its exact value and prints as typed.
  const CheckReport report = checkInParallel(999000, [](std::uint64_t i) {
    const auto thousandths = static_cast<std::uint32_t>(i + 1000);
    char typed[16];
    std::snprintf(typed, sizeof typed, "%u.%03u", thousandths / 1000, thousandths % 1000);
    const auto got = test::readItem(typed);
    const reference::Rounded nearest =
        reference::roundRational(BigNat(thousandths), BigNat(1000), reference::kBinary32);
    std::string shown(typed);
    while (shown.back() == '0') shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
    const std::string printed = test::textOf(got.item.value);
    if (test::bitsOf(got.item.value) == nearest.bits && printed == " " + shown &&
        got.item.error == 0) {
      return std::optional<std::string>{};
    }
    return std::optional<std::string>{
        std::string(typed) + ": read " + test::describe(got.item.value) + ", nearest " +
        hex32(static_cast<std::uint32_t>(nearest.bits)) + ", printed \"" + printed + "\""};
  });
  EXPECT_EQ(report.failed, 0u) << summary(report);
}

// A random decimal text: up to 25 digits, maybe leading zeros, a point anywhere or none, a sign,
// an exponent with either letter in either case, now and then blanks inside and a suffix.
struct RandomText {
  std::string text;
  TypedDecimal typed;
  bool negative;
};

RandomText randomDecimalText(std::uint64_t index) {
  Random random(index);
  std::string digits(static_cast<std::size_t>(random.between(1, 25)), '0');
  for (char& digit : digits) digit = static_cast<char>('0' + random.below(10));
  if (random.below(4) == 0) {
    digits = std::string(static_cast<std::size_t>(random.between(1, 5)), '0').append(digits);
  }
  const bool point = random.below(4) != 0;
  const int pointIndex =
      point ? random.between(0, static_cast<int>(digits.size())) : static_cast<int>(digits.size());
  // Mostly Single magnitudes, otherwise anywhere in the binary64 range and a little beyond.
  const int magnitude = random.below(4) != 0 ? random.between(-50, 42) : random.between(-345, 330);
  const int exponent = magnitude - pointIndex;

  RandomText result{"", {digits, pointIndex, exponent}, false};
  const int sign = random.below(3);
  if (sign == 1) result.text += "+";
  if (sign == 2) result.text += "-";
  result.negative = sign == 2;
  const auto cut = static_cast<std::size_t>(pointIndex);
  result.text.append(digits, 0, cut);
  if (point) result.text.append(1, '.');
  result.text.append(digits, cut);
  if (exponent != 0 || random.below(2) == 0) {
    result.text += "EeDd"[random.below(4)];
    if (exponent >= 0 && random.below(2) == 0) result.text += "+";
    result.text += std::to_string(exponent);
  }
  if (random.below(8) == 0) {  // blanks inside a decimal number are skipped
    const auto at =
        static_cast<std::size_t>(random.between(1, static_cast<int>(result.text.size())));
    result.text = result.text.substr(0, at).append(random.below(2) == 0 ? " " : "\r") +
                  result.text.substr(at);
  }
  if (random.below(8) == 0) result.text += random.below(2) == 0 ? "!" : "#";
  return result;
}

TEST(ReadNumberItemExact, RandomDecimalTexts) {
  const std::uint64_t count = 300000 / test::kSampleDivisor;
  const CheckReport report = checkInParallel(count, [](std::uint64_t i) {
    const RandomText random = randomDecimalText(i);
    return compareRead(random.text, expectedSingle(random.typed, random.negative));
  });
  EXPECT_EQ(report.failed, 0u) << summary(report);
}

// x = M ± 1 for a Single midpoint M = (2F + 1) × 2^29 in [2^53, 2^54): x is a binary64 tie
// between M and M ± 2, and goes to M, whose significand is even; M then ties to the even Single.
// Rounded once, x would go to the Single on its own side of M, so a wrong binary64 tie shows.
// Scaled by 2^t (t ≤ 5, still at most 18 digits) and by 2^−1, 2^−2 (typed with a point).
TEST(ReadNumberItemExact, TiesOfTheBinary64Step) {
  const std::uint64_t count = 200000 / test::kSampleDivisor;
  const CheckReport report = checkInParallel(count, [](std::uint64_t i) {
    Random random(i + 7);
    const std::uint64_t single = (1ULL << 23) | (random.next() & 0x7FFFFF);  // F, 24 bits
    const std::uint64_t midpoint = (2 * single + 1) << 29;
    const std::uint64_t x = random.below(2) == 0 ? midpoint + 1 : midpoint - 1;
    const int scale = random.between(-2, 5);
    if (scale >= 0) return checkDecimal(std::to_string(x << scale), 0);
    std::uint64_t digits = x;
    for (int j = 0; j < -scale; ++j) digits *= 5;  // x × 2^−j = x × 5^j × 10^−j
    return checkDecimal(std::to_string(digits), scale);
  });
  EXPECT_EQ(report.failed, 0u) << summary(report);
}

// Exact Single midpoints across the range: their expansions run to 100 digits or more, of which
// the reader keeps 18 (so the value lands just below the midpoint, and binary64 may round it back
// onto it, as for "1.00000029802322388"), and the same digits one unit up in the 18th place.
TEST(ReadNumberItemExact, MidpointsOfSingles) {
  const std::uint64_t count = 200000 / test::kSampleDivisor;
  const CheckReport report = checkInParallel(count, [](std::uint64_t i) {
    Random random(i + 99);
    const std::uint64_t m = (1ULL << 23) | (random.next() & 0x7FFFFF);
    const int e = random.between(-149, 104);  // value m × 2^e; midpoint (2m + 1) × 2^(e − 1)
    const reference::ExactDecimal exact = reference::exactDecimal(2 * m + 1, e - 1);
    if (auto failure = checkDecimal(exact.digits, exact.exponent)) return failure;
    if (exact.digits.size() <= 18) return std::optional<std::string>{};
    std::string up = exact.digits.substr(0, 18);
    const int upExponent = exact.exponent + static_cast<int>(exact.digits.size()) - 18;
    for (std::size_t d = up.size(); d-- > 0;) {
      if (up[d] != '9') {
        ++up[d];
        break;
      }
      up[d] = '0';
    }
    return checkDecimal(up, upExponent);
  });
  EXPECT_EQ(report.failed, 0u) << summary(report);
}

// The binary64 conversion on its own, over its whole exponent range: N of 18 digits times
// 10^n for n in −346 … 314, and the binary64 midpoints that 18 digits can hold.
TEST(DecimalToBinary64, MatchesExactRoundingOverTheWholeRange) {
  const std::uint64_t count = 200000 / test::kSampleDivisor;
  const CheckReport report = checkInParallel(count, [](std::uint64_t i) {
    Random random(i + 31);
    std::uint64_t significand = 100000000000000000ULL + random.next() % 900000000000000000ULL;
    int exponent = random.between(numtext::kMinDecimalExponent, numtext::kMaxDecimalExponent);
    if (random.below(4) == 0) {  // an odd integer in [2^53, 2^54) is a binary64 tie
      const std::uint64_t tie = (((1ULL << 53) | random.next()) & ((1ULL << 54) - 1)) | 1;
      significand = tie;
      exponent = 0;
      while (significand < 100000000000000000ULL) {
        significand *= 10;
        --exponent;
      }
    }
    const auto got = numtext::decimalToBinary64(significand, exponent);
    const auto want = reference::decimalToDouble(BigNat(significand), exponent);
    if (got.overflow == want.overflow && (got.overflow || got.bits == want.bits)) {
      return std::optional<std::string>{};
    }
    return std::optional<std::string>{std::to_string(significand) + "E" + std::to_string(exponent) +
                                      ": got " + std::to_string(got.bits) + ", want " +
                                      std::to_string(want.bits)};
  });
  EXPECT_EQ(report.failed, 0u) << summary(report);
}

}  // namespace
}  // namespace dmcal::test
