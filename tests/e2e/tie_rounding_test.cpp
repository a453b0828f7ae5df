// Every 6.25 kHz channel over the range the 15 bits cover (the 12.5 kHz plans, on 5 kHz steps and
// between them, among them) through the real binary: each code against the steps worked out here
// with integer arithmetic on the channel's text, each warning naming that step.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <tuple>

#include "support/workbench_run.h"

namespace dmcal::test {
namespace {

// A frequency of whole 10^-5 MHz as the shortest decimal text: 14408750 is "144.0875".
std::string hundredThousandthsText(std::int64_t units) {
  std::string text = std::to_string(units / 100000);
  std::string fraction = std::to_string(100000 + units % 100000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return fraction.empty() ? text : text + "." + fraction;
}

// 200 steps a MHz, 21.40 MHz (4280 steps) below RX's first; halves up, which is away from zero
// for these frequencies (none lies below its side's 0 step).
std::int64_t stepsOf(std::int64_t units, std::int64_t offsetSteps) {
  return (200 * units - offsetSteps * 100000 + 50000) / 100000;
}

// A code's step in MHz: (steps + offset) * 5 kHz, without trailing zeros.
std::string stepText(std::int64_t steps, std::int64_t offsetSteps) {
  return hundredThousandthsText((steps + offsetSteps) * 500);
}

constexpr std::int64_t kChannel = 625;  // 6.25 kHz in 10^-5 MHz
constexpr std::int64_t kRxFirst = 2140000, kTxFirst = 0;
// Channels from each side's code 0 up to its code 65535 (349.075 and 327.675 MHz), paired.
constexpr std::int64_t kChannels = 65535 * 500 / kChannel + 1;

TEST(TieRounding, EveryChannelOfA6250HzPlanCountsItsOwnSteps) {
  std::string list;
  for (std::int64_t i = 0; i < kChannels; ++i) {
    list += hundredThousandthsText(kRxFirst + i * kChannel) + " " +
            hundredThousandthsText(kTxFirst + i * kChannel) + "\n";
  }
  const ProcessResult run = dmcal({"--list", "-", "-f", "csv", "--no-header"}, list);
  ASSERT_EQ(statusOf(run), 0) << run.err.substr(0, 2000);
  std::istringstream rows(run.out), warnings(run.err);
  std::string row, warning;
  long wrong = 0;
  for (std::int64_t i = 0; i < kChannels && wrong < 10; ++i) {
    const std::int64_t rxUnits = kRxFirst + i * kChannel, txUnits = kTxFirst + i * kChannel;
    const std::int64_t rx = stepsOf(rxUnits, 4280), tx = stepsOf(txUnits, 0);
    ASSERT_TRUE(std::getline(rows, row));
    // rx_mhz,tx_mhz,rx_code,tx_code,...
    std::istringstream fields(row);
    std::string rxMhz, txMhz, rxCode, txCode;
    std::getline(fields, rxMhz, ','), std::getline(fields, txMhz, ',');
    std::getline(fields, rxCode, ','), std::getline(fields, txCode, ',');
    if (rxCode != std::to_string(rx) || txCode != std::to_string(tx)) {
      ++wrong;
      ADD_FAILURE() << "line " << i + 1 << ": " << row << " (expected codes " << rx << ", " << tx
                    << ")";
    }
    // The steps of each side that lies between two: RX first.
    const std::string line = "dmcal: -:" + std::to_string(i + 1) + ": ";
    for (const auto& [units, steps, offset, name] :
         {std::tuple{rxUnits, rx, std::int64_t{4280}, "RX"},
          std::tuple{txUnits, tx, std::int64_t{0}, "TX"}}) {
      if (units % 500 == 0) continue;
      ASSERT_TRUE(std::getline(warnings, warning));
      const std::string expected = line + name + " '" + hundredThousandthsText(units) +
                                   "': off the 5 kHz raster, rounded to " +
                                   stepText(steps, offset) + " MHz";
      if (warning != expected) {
        ++wrong;
        ADD_FAILURE() << warning << "\nexpected " << expected;
      }
    }
  }
  EXPECT_FALSE(std::getline(rows, row)) << row;
  EXPECT_FALSE(std::getline(warnings, warning)) << warning;
}

// The channels, and a text longer than a Single holds that lies just below a tie.
TEST(TieRounding, TiesGoUpAndTheDigitsPastThemDecide) {
  const RunCase cases[] = {
      {{"-f", "csv", "--no-header", "-q", "144.0875", "144.0875"},
       "",
       0,
       "144.0875,144.0875,24538,28818,010111111101101,011100001001001,"
       "15 13 5 2,15 11 10 9 8 6 5 3 2\n",
       ""},
      {{"-f", "bits", "149.0875", "160.4475"},
       "",
       0,
       "011000111100001 011111010101101\n",
       "dmcal: RX '149.0875': off the 5 kHz raster, rounded to 149.09 MHz\n"
       "dmcal: TX '160.4475': off the 5 kHz raster, rounded to 160.45 MHz\n"},
      // 19.007499999999 MHz is a Single's 19.0075; TX follows the text, 3801 steps.
      {{"-f", "csv", "--no-header", "-q", "145.2125", "19.007499999999"},
       "",
       0,
       "145.2125,19.0075,24763,3801,011000001011101,000011101101100,"
       "15 12 11 10 9 8 6 2,15 14 13 12 8 5 2 1\n",
       ""},
  };
  for (const RunCase& c : cases) expectRun(c);
}

}  // namespace
}  // namespace dmcal::test
