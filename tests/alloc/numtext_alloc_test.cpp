// Both number conversions work in fixed-size storage. This executable replaces the global
// allocation functions with counting ones (counting_allocation.cpp) and requires that no call of
// either conversion, fast path or exact fallback, allocates.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <new>

#include "alloc/counting_allocation.h"
#include "console/numtext/number_text.h"

namespace dmcal::test {
namespace {

// Values that take the fast path, the exact fallback (halves of the 7th digit), the subnormals
// and both forms.
constexpr std::array<std::uint32_t, 12> kSingles = {0x4311999A, 0x4310028F, 0x00000000, 0x80000000,
                                                    0x4996B434, 0x4B18968A, 0x3F000000, 0x00000001,
                                                    0x007FFFFF, 0x7F7FFFFF, 0xFF7FFFFF, 0x322BCC77};

// Items for the 128-bit paths, the big-integer paths (long digit strings, far exponents),
// prefixes, suffixes and both errors.
constexpr std::array<const char*, 14> kItems = {"145.6",
                                                " 144.01 ",
                                                "1E-5",
                                                "1.00000029802322388",
                                                "1234567890123456789012345E-30",
                                                "1E-45",
                                                "4.9E-324",
                                                "1E300",
                                                "1E400",
                                                "&HFFFF",
                                                "&O17&",
                                                "145.6%",
                                                "-0.000000000001E-300",
                                                "3.4028235E38"};

TEST(NumberTextAllocations, NeitherConversionAllocates) {
  float sink = 0.0f;
  std::size_t lengths = 0;
  const std::size_t before = allocationCount();
  for (int round = 0; round < 100; ++round) {
    for (const std::uint32_t bits : kSingles) {
      lengths += formatSingle(std::bit_cast<float>(bits)).size();
    }
    for (const char* item : kItems) {
      std::size_t position = 0;
      sink += readNumberItem(reinterpret_cast<const std::uint8_t*>(item), position).value;
    }
  }
  const std::size_t after = allocationCount();
  EXPECT_EQ(after - before, 0u);
  EXPECT_GT(lengths, 0u);  // keeps the calls from being optimised away
  EXPECT_NE(sink, 1.0f);
}

TEST(NumberTextAllocations, TheCounterSeesAnAllocation) {
  const std::size_t before = allocationCount();
  void* block = ::operator new(16);  // a direct call, which no compiler may leave out
  const std::size_t after = allocationCount();
  ::operator delete(block);
  EXPECT_EQ(after - before, 1u);
}

}  // namespace
}  // namespace dmcal::test
