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

float storeCode(double value) {
  return storeSingle(std::round(value));
}

}  // namespace dmcal
