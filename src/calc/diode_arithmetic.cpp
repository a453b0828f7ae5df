#include "calc/diode_arithmetic.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace dmcal {
namespace {

// Halfway between the largest float (2^128 - 2^104) and 2^128: anything at or above it rounds to
// infinity.
constexpr double kSingleLimit = 0x1.ffffffp127;

// Halves away from zero. Any double of 2^52 or more is already whole.
double roundHalfAway(double value) {
  if (!(std::fabs(value) < 0x1p52)) return value;
  const auto whole = static_cast<long long>(value);  // toward zero
  const double fraction = value - static_cast<double>(whole);
  if (fraction >= 0.5) return static_cast<double>(whole + 1);
  if (fraction <= -0.5) return static_cast<double>(whole - 1);
  return static_cast<double>(whole);
}

}  // namespace

StoredSingle roundToSingle(double value) {
  if (std::isnan(value)) return {0.0f, kFaultInvalid};
  if (!(std::fabs(value) < kSingleLimit)) return {0.0f, kFaultOverflow};
  return {static_cast<float>(value), 0};
}

// ---- The frequency a code is taken from ----

namespace {

constexpr std::uint64_t kNanoLimit = 4'000'000'000ULL * 1'000'000'000ULL;  // 4E9 MHz
constexpr int kNanoDecimals = 9;

constexpr bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
constexpr bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The parts of a decimal number text, blanks taken out: the mantissa's digits (a point among
// them) and the exponent.
struct DecimalParts {
  bool negative = false;
  std::string_view mantissa;  // still with its blanks and point
  int integerDigits = 0;      // digits before the point
  long long exponent = 0;     // saturated far beyond any limit below
};

std::size_t skipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && isBlank(text[at])) ++at;
  return at;
}

std::optional<DecimalParts> decimalParts(std::string_view text) {
  DecimalParts parts;
  std::size_t at = skipBlanks(text, 0);
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) parts.negative = text[at++] == '-';
  const std::size_t start = at;
  bool point = false, digit = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (isDigit(c)) {
      digit = true;
      if (!point) ++parts.integerDigits;
    } else if (c == '.' && !point) {
      point = true;
    } else if (!isBlank(c)) {
      break;
    }
  }
  if (!digit) return std::nullopt;
  parts.mantissa = text.substr(start, at - start);
  if (at < text.size() &&
      (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
    at = skipBlanks(text, at + 1);
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    for (; at < text.size() && (isDigit(text[at]) || isBlank(text[at])); ++at) {
      if (isDigit(text[at]) && parts.exponent < 1'000'000) {
        parts.exponent = parts.exponent * 10 + (text[at] - '0');
      }
    }
    if (negative) parts.exponent = -parts.exponent;
  }
  if (at < text.size() &&
      (text[at] == '!' || text[at] == '#' || text[at] == '%' || text[at] == '&')) {
    ++at;
  }
  if (skipBlanks(text, at) != text.size()) return std::nullopt;
  return parts;
}

// 10^0 .. 10^18.
constexpr auto kPowersOfTen = [] {
  std::array<std::uint64_t, 19> powers{};
  powers[0] = 1;
  for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// The steps from `offset` (in 10^-4 MHz) up to a frequency. A step is 5 kHz, 50 units of
// 10^-4 MHz: so the frequency is taken in those units, and any digit past the fourth decimal
// only tells on which side of a whole unit it lies.
StepCode stepCode(const ExactMegahertz& frequency, std::int64_t offset) {
  const std::int64_t magnitude = frequency.nano < 0 ? -frequency.nano : frequency.nano;
  const bool more = magnitude % 100'000 != 0 || frequency.beyond;
  const std::int64_t units = (frequency.negative ? -1 : 1) * (magnitude / 100'000) - offset;
  // In halves of a unit: the digits past the fourth decimal put the value strictly between two
  // whole units, where no rounding changes, so its middle stands for it.
  const std::int64_t halves = 2 * units + (more ? (frequency.negative ? -1 : 1) : 0);
  std::int64_t code = halves / 100;
  const std::int64_t rest = halves % 100;
  if (rest >= 50) ++code;
  if (rest <= -50) --code;
  return {code, rest == 0};
}

}  // namespace

std::optional<ExactMegahertz> exactMegahertz(std::string_view text) {
  const std::optional<DecimalParts> parts = decimalParts(text);
  if (!parts) return std::nullopt;
  ExactMegahertz exact;
  exact.negative = parts->negative;
  std::uint64_t nano = 0;
  // The place of each digit: 10^place MHz.
  long long place = parts->integerDigits - 1 + parts->exponent;
  for (const char c : parts->mantissa) {
    if (!isDigit(c)) continue;
    const unsigned digit = static_cast<unsigned>(c - '0');
    if (digit != 0) {
      if (place < -kNanoDecimals) {
        exact.beyond = true;
      } else if (place > 9) {
        return std::nullopt;
      } else {
        nano += digit * kPowersOfTen[static_cast<std::size_t>(place + kNanoDecimals)];
        if (nano >= kNanoLimit) return std::nullopt;
      }
    }
    --place;
  }
  const auto value = static_cast<std::int64_t>(nano);
  exact.nano = exact.negative ? -value : value;
  return exact;
}

StepCode rxStepCode(const ExactMegahertz& frequency) {
  return stepCode(frequency, 214'000);  // 21.40 MHz
}

StepCode txStepCode(const ExactMegahertz& frequency) {
  return stepCode(frequency, 0);
}

StoredSingle roundToCode(double expression, const std::optional<StepCode>& shown) {
  const StoredSingle fromExpression = roundToSingle(roundHalfAway(expression));
  constexpr std::int64_t kWholeSingles = std::int64_t{1} << 24;
  if (fromExpression.fault || !shown || shown->code > kWholeSingles ||
      shown->code < -kWholeSingles) {
    return fromExpression;
  }
  return {static_cast<float>(shown->code), 0};
}

// What the rows' subtractions leave as bits, in closed form: for 0 <= code < 65536 every
// subtraction is exact and the bits are the whole part of code / 2; below 0 no weight is ever
// reached; from 65536 on every weight is (the code stays above 32768 + ... + 2). The closed form
// keeps a list of random channels free of a mispredicted branch per bit.
std::uint16_t patternOf(float code) {
  if (!(code >= 0.0f)) return 0;
  if (code >= 65536.0f) return 0x7FFF;
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(code) >> 1);
}

namespace {

DiodeResult faultIn(std::uint16_t statement) {
  DiodeResult result;
  result.faultStatement = statement;
  return result;
}

std::optional<StepCode> stepCodeOf(const std::optional<ExactMegahertz>& shown,
                                   StepCode (*steps)(const ExactMegahertz&)) {
  if (!shown) return std::nullopt;
  return steps(*shown);
}

DiodeSide sideOf(float scaled, StoredSingle code, const std::optional<ExactMegahertz>& shown,
                 const std::optional<StepCode>& steps) {
  // A scaled value divided by 100 never exceeds the float range.
  return {scaled,
          code.value,
          roundToSingle(headingExpression(scaled)).value,
          patternOf(code.value),
          shown,
          steps && steps->onStep && static_cast<float>(steps->code) == code.value};
}

}  // namespace

DiodeResult diodeResult(float rx, float tx, const std::optional<ExactMegahertz>& rxShown,
                        const std::optional<ExactMegahertz>& txShown) {
  const StoredSingle rxScaled = roundToSingle(scaledExpression(rx));
  if (rxScaled.fault) return faultIn(25);
  const StoredSingle txScaled = roundToSingle(scaledExpression(tx));
  if (txScaled.fault) return faultIn(26);
  const std::optional<StepCode> rxSteps = stepCodeOf(rxShown, rxStepCode);
  const StoredSingle rxCode = roundToCode(rxCodeExpression(rxScaled.value), rxSteps);
  if (rxCode.fault) return faultIn(40);
  const std::optional<StepCode> txSteps = stepCodeOf(txShown, txStepCode);
  const StoredSingle txCode = roundToCode(txCodeExpression(txScaled.value), txSteps);
  if (txCode.fault) return faultIn(45);
  DiodeResult result;
  result.rx = sideOf(rxScaled.value, rxCode, rxShown, rxSteps);
  result.tx = sideOf(txScaled.value, txCode, txShown, txSteps);
  return result;
}

}  // namespace dmcal
