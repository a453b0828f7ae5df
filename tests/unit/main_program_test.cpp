// Whole runs of the main program on the in-memory platform: the result screen cell by cell.
#include "calc/main_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "console/lifecycle/lifecycle.h"
#include "parallel_check.h"
#include "support/console_fixture.h"

namespace dmcal::test {
namespace {

class MainProgramTest : public ::testing::Test, public test::Console {
 protected:
  int run(std::string_view keys) {
    platform.type(keys);
    return Console::run();
  }
  // The table row as the program lays it out: bit number from column 15, "=" in 19, the RX bit
  // in column 24; again from column 47, "=" in 51, the TX bit in column 55.
  static std::string tableRow(int bit, char rx, char tx) {
    std::string line(56, ' ');
    const std::string number = std::to_string(bit);
    line.replace(15, number.size(), number);
    line[18] = '=';
    line[23] = rx;
    line.replace(47, number.size(), number);
    line[50] = '=';
    line[54] = tx;
    return line.substr(0, 55);
  }
  std::string bits(int firstRow, bool rx) {
    std::string out;
    for (int r = firstRow; r < firstRow + 15; ++r) out += row(r)[rx ? 23 : 54];
    return out;
  }
};

TEST_F(MainProgramTest, OpeningScreenLeavesTheCursorAfterThePrompts) {
  EXPECT_THROW(run("145\r"), ScriptExhausted);  // waits at the TX prompt
  EXPECT_EQ(row(4), std::string(30, ' ') + "CQ CQ CQ DE QZ0XY");
  EXPECT_EQ(row(8).substr(0, 24), std::string(24, ' '));
  EXPECT_EQ(row(8).substr(24, 6), "\xB0\xCB\xD6\xD8\xD6\xDD");
  EXPECT_EQ(row(12), "? 145");
  EXPECT_EQ(row(13).substr(24, 8), "\xC7\xEB\xCA\xE4\xC8\xEB\xB7\xA2");
  EXPECT_EQ(row(14), "?");  // and the blank after it, where the cursor stands
  EXPECT_EQ(state.out.cursorRow, 14);
  EXPECT_EQ(state.out.cursorColumn, 3);
}

TEST_F(MainProgramTest, ResultScreenFor145And145Point6) {
  ASSERT_EQ(run("145\r145.6\r"), 0);
  EXPECT_EQ(row(1), "");  // the row of statement 22 has scrolled away
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3).substr(17, 6), "\xB0\xCB\xD6\xD8\xD6\xDD");
  const std::string heading = row(5);
  EXPECT_EQ(heading.substr(9, 7), "\xBD\xD3\xCA\xD5RX=");
  EXPECT_EQ(heading.substr(17, 8), " 145 MHz");
  EXPECT_EQ(heading.substr(42, 7), "\xB7\xA2\xC9\xE4TX=");
  EXPECT_EQ(heading.substr(49), " 145.6  MHz");
  EXPECT_EQ(row(6), tableRow(15, '0', '0'));
  EXPECT_EQ(row(20), tableRow(1, '0', '0'));
  EXPECT_EQ(bits(6, true), "011000001001000");
  EXPECT_EQ(bits(6, false), "011100011100000");
  EXPECT_EQ(row(21), "");
  EXPECT_EQ(row(23).substr(0, 30), std::string(25, ' ') + "QZ0XY");
  EXPECT_EQ(state.out.cursorRow, 24);
  EXPECT_EQ(state.out.cursorColumn, 1);
}

// Records the bottom row each time a byte is echoed to the printer.
class BottomRowWatch : public MemoryPlatform {
 public:
  DeviceResult writePrinter(std::uint8_t byte) override {
    bottomRow.clear();
    for (int c = 1; c <= 80; ++c) bottomRow += static_cast<char>(screen().at(25, c).byte);
    return MemoryPlatform::writePrinter(byte);
  }
  std::string bottomRow;
};

TEST(KeyLine, LeftOnItIsDrawnAgainOnTheResultScreen) {
  Runtime state;
  RuntimeScope scope{state};
  BottomRowWatch host;
  host.type(
      "\x14"
      "145\r\x10"
      "145.6\r");  // Ctrl+T, RX; Ctrl+P (echo on), TX
  test::statusOf([&] {
    startUp(host, mainModule());
    runMainProgram();
  });
  std::string expected;
  for (int key = 1; key <= 10; ++key) {
    const std::string number = std::to_string(key);
    expected += number + std::string(8 - number.size(), ' ');
  }
  EXPECT_EQ(host.bottomRow, expected);  // while the farewell was printed
  EXPECT_NE(host.printerBytes.find("QZ0XY"), std::string::npos);
}

struct PatternCase {
  const char* keys;
  const char* rxBits;
  const char* txBits;
};

class PatternTest : public MainProgramTest, public ::testing::WithParamInterface<PatternCase> {};

// Codes are rounded to whole 5 kHz steps, so a frequency with two decimals never prints the
// pattern of the channel 10 kHz below it.
TEST_P(PatternTest, PrintsTheBitsOfTheNearestWholeCode) {
  const PatternCase c = GetParam();
  ASSERT_EQ(run(c.keys), 0);
  EXPECT_EQ(bits(6, true), c.rxBits);
  EXPECT_EQ(bits(6, false), c.txBits);
}

INSTANTIATE_TEST_SUITE_P(
    Frequencies, PatternTest,
    ::testing::Values(PatternCase{"144.01\r144.61\r", "010111111100101", "011100001111101"},
                      PatternCase{"144.76\r145.76\r", "011000000110000", "011100011110000"},
                      PatternCase{"21.4\r0.01\r", "000000000000000", "000000000000001"},
                      PatternCase{"0\r435\r", "000000000000000", "111111111111111"},
                      PatternCase{"349.07\r-5\r", "111111111111111", "000000000000000"}));

// A number text of the heading (" 144.0875", ".00625", "6.25E-03") in whole 10^-9 MHz.
std::int64_t nanoOf(const std::string& text) {
  std::int64_t digits = 0;
  int decimals = -1, exponent = 0;
  bool negative = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '-') negative = true;
    if (c == '.') decimals = 0;
    if (c >= '0' && c <= '9') {
      digits = digits * 10 + (c - '0');
      if (decimals >= 0) ++decimals;
    }
    if (c == 'E') {
      exponent = std::stoi(text.substr(i + 1));
      break;
    }
  }
  int shift = 9 - (decimals < 0 ? 0 : decimals) + exponent;
  for (; shift > 0; --shift) digits *= 10;
  for (; shift < 0; ++shift) digits /= 10;  // no heading of these channels has digits there
  return negative ? -digits : digits;
}

// The steps of a frequency of whole 10^-9 MHz from `offset` steps: 200 a MHz, halves up (away
// from zero for these frequencies, none below its side's 0 step).
std::int64_t stepsOf(std::int64_t nano, std::int64_t offset) {
  return (200 * nano - offset * 1'000'000'000 + 500'000'000) / 1'000'000'000;
}

std::string bitsOf(std::int64_t code) {
  std::string bits;
  for (int bit = 15; bit >= 1; --bit) bits += (code >> bit & 1) != 0 ? '1' : '0';
  return bits;
}

// The shortest text of a frequency of whole 10^-5 MHz.
std::string channelText(std::int64_t units) {
  std::string text = std::to_string(units / 100000);
  std::string fraction = std::to_string(100000 + units % 100000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return fraction.empty() ? text : text + "." + fraction;
}

// Every 6.25 kHz channel over the range of the 15 bits, RX and TX side by side, typed: the bits
// are those of the steps of the number the heading shows, and a channel of up to seven digits
// shows as typed, so the screen and the command-line forms give it the same code.
TEST(ConsoleTies, EveryChannelCountsTheStepsItsHeadingShows) {
  constexpr std::int64_t kChannel = 625, kChannels = 65535 * 500 / kChannel + 1;
  long wrong = 0;
  for (std::int64_t i = 0; i < kChannels && wrong < 10; i += kSampleDivisor) {
    const std::string rx = channelText(2140000 + i * kChannel), tx = channelText(i * kChannel);
    Console console;
    console.platform.type(rx + "\r" + tx + "\r");
    ASSERT_EQ(console.run(), 0);
    const std::string heading = console.row(5);
    const std::string rxShown = heading.substr(17, heading.find("MHz") - 17);
    const std::string txShown = heading.substr(49, heading.rfind("MHz") - 49);
    std::string rxBits, txBits;
    for (int row = 6; row <= 20; ++row) {
      rxBits += console.row(row)[23];
      txBits += console.row(row)[54];
    }
    const std::string rxExpected = bitsOf(stepsOf(nanoOf(rxShown), 4280));
    const std::string txExpected = bitsOf(stepsOf(nanoOf(txShown), 0));
    const auto digits = [](const std::string& text) {
      return std::count_if(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) -
             (text.starts_with("0") ? 1 : 0);
    };
    bool same = rxBits == rxExpected && txBits == txExpected;
    if (digits(rx) <= 7) same = same && nanoOf(rxShown) == nanoOf(rx);
    if (digits(tx) <= 7) same = same && nanoOf(txShown) == nanoOf(tx);
    if (!same) {
      ++wrong;
      ADD_FAILURE() << rx << " " << tx << ": heading '" << heading << "', bits " << rxBits << " "
                    << txBits << ", expected " << rxExpected << " " << txExpected;
    }
  }
}

}  // namespace
}  // namespace dmcal::test
