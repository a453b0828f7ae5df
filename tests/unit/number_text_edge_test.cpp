// The documented edge cases of both conversions, one row each.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "numtext_test_support.h"

namespace dmcal::test {
namespace {

using test::describe;
using test::readItem;
using test::singleOf;

struct FormatCase {
  std::uint32_t bits;
  const char* text;
};

TEST(FormatSingle, EdgeCases) {
  const std::vector<FormatCase> cases = {
      {0x43110000, " 145"},
      {0x41700000, " 15"},
      {0x3F800000, " 1"},
      {0x4311999A, " 145.6"},   // 145.600006103515625
      {0x4310028F, " 144.01"},  // 144.0099945068359375
      {0x00000000, " 0"},
      {0x80000000, " 0"},  // negative zero
      {0x3F000000, " .5"},
      {0xBF000000, "-.5"},
      {0xC0400000, "-3"},
      {0x4996B438, " 1234567"},
      {0x4996B434, " 1234567"},  // 1234566.5: an exact half rounds up
      {0x4B189680, " 1E+07"},
      {0x4B3C614E, " 1.234568E+07"},  // 12345678
      {0x4B800000, " 1.677722E+07"},  // 16777216
      {0x538FB8F7, " 1.234567E+12"},  // 1234567036928
      {0x3727C5AC, " .00001"},
      {0x33D6BF95, " .0000001"},
      {0x34210FB0, " 1.5E-07"},
      {0x322BCC77, " 1E-08"},  // 9.99999993922529E-9 carries to 1
      {0x3C4A4533, " .0123456"},
      {0x3C4A457E, " 1.234567E-02"},
      {0x3DCCCCCD, " .1"},
      {0x3DCCCCCC, " 9.999999E-02"},  // 0.0999999940395355224609375
      {0x3EFFFFFF, " .5"},            // 0.4999999701976776123046875
      {0x7F7FFFFF, " 3.402823E+38"},  // the largest Single
      {0x00000001, " 1.401298E-45"},  // 2^-149
      {0x49742400, " 1000000"},       // 1E+6 takes the plain form
      {0xFF7FFFFF, "-3.402823E+38"},
  };
  for (const FormatCase& c : cases) {
    const float value = singleOf(c.bits);
    EXPECT_EQ(test::textOf(value), c.text) << describe(value);
  }
}

struct ReadCase {
  const char* typed;
  std::uint32_t bits;  // the Single returned (when no error)
  std::uint8_t error;  // 0, 6 or 13
  char terminator;     // upper-cased byte after the item; 0 at the end of the line
};

constexpr std::uint32_t k145_6 = 0x4311999A;

TEST(ReadNumberItem, EdgeCases) {
  const std::vector<ReadCase> cases = {
      {"145.6", k145_6, 0, 0},
      {" 1 4 5 . 6", k145_6, 0, 0},
      {"145.6!", k145_6, 0, 0},
      {"145.6#", k145_6, 0, 0},
      {"145.6 !", k145_6, 0, 0},
      {"1.456E2", k145_6, 0, 0},
      {"1456d-1", k145_6, 0, 0},
      {"+145.6", k145_6, 0, 0},
      {"\t145.6\n", k145_6, 0, 0},
      {"1\r45.6", k145_6, 0, 0},  // a CR inside a decimal number is a blank
      {"-145.6", 0xC311999A, 0, 0},
      {"- 145.6", 0xC311999A, 0, 0},
      {"145%", 0x43110000, 0, 0},
      {"145.6%", 0, 13, 0},
      {"40000%", 0, 13, 0},
      {"1E2%", 0, 13, 0},
      {"40000&", 0x471C4000, 0, 0},
      {"3000000000&", 0, 13, 0},
      {"145.6MHz", k145_6, 0, 'M'},
      {"145.6,430", k145_6, 0, ','},
      {"145.6 m", k145_6, 0, 'M'},
      {"1.5.2", 0x3FC00000, 0, '.'},
      {"1-2", 0x3F800000, 0, '-'},
      {"", 0, 0, 0},
      {".", 0, 0, 0},
      {"..", 0, 0, 0},
      {"..5", 0, 0, '5'},  // the second point ends the mantissa
      {"-", 0, 0, 0},
      {"E5", 0, 0, 0},
      {"0.000", 0, 0, 0},
      {"-0", 0, 0, 0},  // no significant digit: +0, the sign is ignored
      {"0E999", 0, 0, 0},
      {"1E", 0x3F800000, 0, 0},
      {"1E+", 0x3F800000, 0, 0},
      {"1E-", 0x3F800000, 0, 0},
      {"1E 1", 0x41200000, 0, 0},
      {"&H1F", 0x41F80000, 0, 0},
      {"&h1f", 0x41F80000, 0, 0},
      {"&O17", 0x41700000, 0, 0},
      {"&17", 0x41700000, 0, 0},
      {"&HFFFF", 0xBF800000, 0, 0},
      {"&H8000", 0xC7000000, 0, 0},
      {"&H10000", 0x47800000, 0, 0},
      {"&H-1", 0xBF800000, 0, 0},
      {"&HFFFF&", 0x477FFF00, 0, 0},  // the suffix "&" keeps the 32-bit reading
      {"&HFFFF%", 0xBF800000, 0, 0},
      {"&H10000%", 0, 13, 0},
      {"&HFFFFFFFF&", 0, 13, 0},
      {"&H-80000000&", 0xCF000000, 0, 0},
      {"&H 1", 0, 0, '1'},             // no blank inside a prefixed number
      {"&H1F !", 0x41F80000, 0, '!'},  // its suffix must follow the digits directly
      {"1E39", 0, 6, 0},
      {"1E400", 0, 6, 0},
      {"3.4028236E38", 0, 6, 0},
      {"1E400%", 0, 13, 0},  // the suffix is checked before the overflow
      {"1E400!", 0, 6, 0},
      {"3.4028235E38", 0x7F7FFFFF, 0, 0},
      {"3.40282356E38", 0x7F7FFFFF, 0, 0},
      {"1E-45", 0x00000001, 0, 0},
      {"0.8E-45", 0x00000001, 0, 0},
      {"1E-46", 0, 0, 0},
      {"0.7E-45", 0, 0, 0},
      {"-1E-50", 0x80000000, 0, 0},  // a tiny negative value becomes negative zero
      {"1E-400", 0, 0, 0},
      {"1E99999", 0, 6, 0},  // the exponent saturates at 32767
      {"1E-99999", 0, 0, 0},
      {"1.00000029802322388", 0x3F800002, 0, 0},   // 1 + 2^-22 by the binary64 step
      {"1.000000298023223877", 0x3F800002, 0, 0},  // digits after the 18th are ignored
      {"16777217", 0x4B800000, 0, 0},              // a Single tie goes to even
      {"0.05", 0x3D4CCCCD, 0, 0},
  };
  for (const ReadCase& c : cases) {
    const auto result = readItem(c.typed);
    SCOPED_TRACE(std::string("item \"") + c.typed + "\"");
    ASSERT_EQ(result.item.error, c.error);
    if (c.error != 0) continue;
    EXPECT_EQ(test::bitsOf(result.item.value), c.bits)
        << "got " << describe(result.item.value) << ", want " << describe(singleOf(c.bits));
    EXPECT_EQ(result.item.terminator, static_cast<std::uint8_t>(c.terminator));
  }
}

TEST(ReadNumberItem, PositionStopsJustAfterTheTerminatorOrAtTheEnd) {
  const std::string line = "145.6 , 430 ";
  const auto first = readItem(line);
  EXPECT_EQ(first.item.terminator, ',');
  EXPECT_EQ(first.position, 7u);
  const auto second = readItem(line, first.position);
  EXPECT_EQ(test::bitsOf(second.item.value), 0x43D70000u);  // 430
  EXPECT_EQ(second.item.terminator, 0);
  EXPECT_EQ(second.position, line.size());  // at the zero byte
}

}  // namespace
}  // namespace dmcal::test
