/*
 * Turns the fault code returned by the pure rounding functions into a raised error, so callers
 * only ever receive a validly stored value.
 */
#include "calc/single_store.h"

#include "calc/diode_arithmetic.h"
#include "console/errors/errors.h"

namespace dmcal {
namespace {

float raiseOnFault(StoredSingle stored) {
  if (stored.fault) raiseArithmeticFault(stored.fault);
  return stored.value;
}

}  // namespace

float storeSingle(double value) {
  return raiseOnFault(roundToSingle(value));
}

float storeCode(double value) {
  return raiseOnFault(roundToCode(value));
}

}  // namespace dmcal
