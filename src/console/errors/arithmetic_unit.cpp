#include "console/errors/arithmetic_unit.h"

#include <cfenv>

#include "console/errors/errors.h"

namespace dmcal {

// Overflow, invalid operation and division by zero are not trapped: the store into a Single
// checks its value and raises the fault itself, so only the rounding needs setting here.
bool setArithmeticEnvironment() {
  std::feclearexcept(FE_ALL_EXCEPT);
  return std::fesetround(FE_TONEAREST) == 0 && std::fegetround() == FE_TONEAREST;
}

std::uint16_t fpFaultToError(std::uint8_t kind) {
  // Indexed by kind - 0x81: invalid operation, denormal operand, division by zero, overflow,
  // underflow, precision, unsupported operation, square root of a negative number, (unused),
  // register stack overflow, register stack underflow.
  static constexpr std::uint8_t kErrors[] = {6, 5, 11, 6, 6, 5, 5, 5, 6, 5, 5};
  if (kind < 0x81 || kind > 0x8B) return error::illegalFunctionCall;
  return kErrors[kind - 0x81];
}

void raiseArithmeticFault(std::uint8_t kind) {
  raiseError(fpFaultToError(kind));
}

}  // namespace dmcal
