#include "calc/single_store.h"

#include <cmath>

#include "console/errors/errors.h"

namespace dmcal {
namespace {

// Halfway between the largest float (2^128 - 2^104) and 2^128: anything at or above it rounds to
// infinity.
constexpr double kSingleLimit = 0x1.ffffffp127;
constexpr std::uint8_t kFaultInvalid = 0x81;
constexpr std::uint8_t kFaultOverflow = 0x84;

}  // namespace

float storeSingle(double value) {
  if (std::isnan(value)) raiseArithmeticFault(kFaultInvalid);
  if (!(std::fabs(value) < kSingleLimit)) raiseArithmeticFault(kFaultOverflow);
  return static_cast<float>(value);
}

// Halves away from zero. Any double of 2^52 or more is already whole.
double roundHalfAway(double value) {
  if (!(std::fabs(value) < 0x1p52)) return value;
  const auto whole = static_cast<long long>(value);  // toward zero
  const double fraction = value - static_cast<double>(whole);
  if (fraction >= 0.5) return static_cast<double>(whole + 1);
  if (fraction <= -0.5) return static_cast<double>(whole - 1);
  return static_cast<double>(whole);
}

float storeCode(double value) {
  return storeSingle(roundHalfAway(value));
}

}  // namespace dmcal
