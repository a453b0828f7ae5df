#include "console/errors/errors.h"

namespace dmcal {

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
