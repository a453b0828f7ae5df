// formatSingle against the exact decimal expansion of each Single (numtext_reference.cpp): the
// boundaries where rounding and the choice of form change, a fixed random sample, and, with
// DMCAL_FULL_SWEEP=1 in the environment, every finite bit pattern.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "numtext_reference.h"
#include "numtext_test_support.h"
#include "parallel_check.h"

namespace dmcal::test {
namespace {

using test::bitsOf;
using test::checkInParallel;
using test::CheckReport;
using test::singleOf;

bool isFinite(std::uint32_t bits) {
  return (bits & 0x7F800000U) != 0x7F800000U;
}

std::optional<std::string> mismatch(std::uint32_t bits) {
  const float value = singleOf(bits);
  const std::string got = test::textOf(value);
  const std::string want = reference::numberText(value);
  if (got == want) return std::nullopt;
  return test::describe(value) + ": got \"" + got + "\", want \"" + want + "\"";
}

// Both signs of one magnitude.
std::optional<std::string> mismatchEitherSign(std::uint32_t magnitudeBits) {
  if (auto failure = mismatch(magnitudeBits)) return failure;
  return mismatch(magnitudeBits | 0x80000000U);
}

void expectAllMatch(const std::vector<std::uint32_t>& patterns) {
  const CheckReport report = checkInParallel(patterns.size(), [&](std::uint64_t i) {
    return mismatchEitherSign(patterns[i] & 0x7FFFFFFFU);
  });
  EXPECT_EQ(report.failed, 0u) << summary(report);
}

void addNeighbours(std::vector<std::uint32_t>& patterns, std::uint32_t centre, int reach) {
  for (int d = -reach; d <= reach; ++d) {
    const std::int64_t bits = std::int64_t{centre} + d;
    if (bits >= 0 && bits <= 0x7F7FFFFF) patterns.push_back(static_cast<std::uint32_t>(bits));
  }
}

std::uint32_t nearestSingle(const std::string& decimal) {
  return bitsOf(static_cast<float>(std::strtod(decimal.c_str(), nullptr)));
}

TEST(FormatSingleExact, PowersOfTenHalvesSubnormalsAndLimits) {
  std::vector<std::uint32_t> patterns;
  for (int j = -45; j <= 38; ++j) {
    // Each power of ten with the largest Singles below it, where the digit count changes.
    addNeighbours(patterns, nearestSingle("1E" + std::to_string(j)), 4);
  }
  // Values near a half of the 7th digit at every scale: the fast path's doubtful zone.
  std::mt19937_64 random(20240611);
  for (int q = -52; q <= 32; ++q) {
    for (int n = 0; n < 40; ++n) {
      const auto digits = 1000000 + random() % 9000000;
      addNeighbours(patterns, nearestSingle(std::to_string(digits) + "5E" + std::to_string(q - 1)),
                    2);
    }
  }
  // Exact halves: d + 0.5 below 2^23 and odd multiples of 5 from 10^7 up.
  for (std::uint32_t d = 1000000; d < 8388608; d += 997) patterns.push_back(bitsOf(d + 0.5f));
  patterns.push_back(bitsOf(1234566.5f));
  for (std::uint32_t v = 10000005; v < 16777216; v += 10 * 991) {
    patterns.push_back(bitsOf(static_cast<float>(v)));
  }
  for (std::uint32_t bits = 1; bits < 0x400; ++bits) patterns.push_back(bits);  // subnormals
  addNeighbours(patterns, 0x00800000, 8);   // around the smallest normal
  addNeighbours(patterns, 0x7F7FFFFF, 16);  // the largest Singles
  expectAllMatch(patterns);
}

TEST(FormatSingleExact, RandomBitPatterns) {
  const std::uint64_t count = 8000000 / test::kSampleDivisor;
  const CheckReport report = checkInParallel(count, [](std::uint64_t i) {
    const auto bits = static_cast<std::uint32_t>(test::mix(i + 20240611));
    return isFinite(bits) ? mismatch(bits) : std::nullopt;
  });
  EXPECT_EQ(report.failed, 0u) << summary(report);
}

// Every finite Single of both signs; minutes of work, so only on request.
TEST(FormatSingleExact, EveryBitPattern) {
  const char* request = std::getenv("DMCAL_FULL_SWEEP");
  if (request == nullptr || std::string(request) != "1") {
    GTEST_SKIP() << "set DMCAL_FULL_SWEEP=1 to check all 2^32 patterns";
  }
  const auto start = std::chrono::steady_clock::now();
  constexpr std::uint64_t kMagnitudes = 0x7F800000ULL;  // 0 .. largest finite
  const CheckReport report = checkInParallel(kMagnitudes, [](std::uint64_t i) {
    return mismatchEitherSign(static_cast<std::uint32_t>(i));
  });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("full sweep: %llu finite patterns, %llu mismatching magnitudes, %.1f s\n",
              static_cast<unsigned long long>(2 * kMagnitudes),
              static_cast<unsigned long long>(report.failed), seconds);
  EXPECT_EQ(report.failed, 0u) << summary(report);
}

}  // namespace
}  // namespace dmcal::test
