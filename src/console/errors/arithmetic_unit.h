// The arithmetic unit under which the main program's Single arithmetic runs: its setting, and
// its faults as error numbers.
#pragma once

#include <cstdint>

namespace dmcal {

// Resets the unit and sets round to nearest, ties to even, the rounding every store into a
// Single uses. Run at start-up and again after every raised error. False when the unit refused
// the setting.
bool setArithmeticEnvironment();

// The unit's fault kinds 0x81..0x8B to error numbers.
std::uint16_t fpFaultToError(std::uint8_t kind);
[[noreturn]] void raiseArithmeticFault(std::uint8_t kind);

}  // namespace dmcal
