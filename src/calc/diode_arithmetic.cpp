#include "calc/diode_arithmetic.h"

#include <cmath>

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

StoredSingle roundToCode(double value) {
  return roundToSingle(roundHalfAway(value));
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

}  // namespace

DiodeResult diodeResult(float rx, float tx) {
  const StoredSingle rxScaled = roundToSingle(scaledExpression(rx));
  if (rxScaled.fault) return faultIn(25);
  const StoredSingle txScaled = roundToSingle(scaledExpression(tx));
  if (txScaled.fault) return faultIn(26);
  const StoredSingle rxCode = roundToCode(rxCodeExpression(rxScaled.value));
  if (rxCode.fault) return faultIn(40);
  const StoredSingle txCode = roundToCode(txCodeExpression(txScaled.value));
  if (txCode.fault) return faultIn(45);
  // A scaled value divided by 100 never exceeds the float range.
  DiodeResult result;
  result.rx = {rxScaled.value, rxCode.value, roundToSingle(headingExpression(rxScaled.value)).value,
               patternOf(rxCode.value)};
  result.tx = {txScaled.value, txCode.value, roundToSingle(headingExpression(txScaled.value)).value,
               patternOf(txCode.value)};
  return result;
}

}  // namespace dmcal
