// The diode arithmetic as pure functions: the expressions of the scaling, code and heading
// statements, their stores into a Single with the fault they would raise, and the pattern the
// table rows print. The main program runs these statement by statement; the command-line forms
// run them all at once, so both agree on every frequency.
#pragma once

#include <cstdint>

namespace dmcal {

// The arithmetic unit's fault kinds, as the fault handler receives them.
inline constexpr std::uint8_t kFaultInvalid = 0x81;
inline constexpr std::uint8_t kFaultOverflow = 0x84;

// A value stored into a Single, or the fault the store raises (then `value` is meaningless).
struct StoredSingle {
  float value = 0.0f;
  std::uint8_t fault = 0;
};

// Rounds to the nearest float, ties to even; a magnitude beyond the largest float faults.
StoredSingle roundToSingle(double value);

// The diode code as stored: the value rounded to the nearest whole number, halves away from
// zero, then stored as above. Keeps codes like 24521.998046875 (RX 144.01 MHz) from printing the
// pattern of the channel 10 kHz lower.
StoredSingle roundToCode(double value);

// Expression steps run in double; main_program.cpp says why one rounding at the store suffices.
constexpr double scaledExpression(float frequency) {  // statements 25, 26: MHz to 10 kHz units
  return static_cast<double>(frequency) * 100.0;
}
constexpr double rxCodeExpression(float scaled) {  // statement 40
  return (static_cast<double>(scaled) - 2140.0) * 2.0;
}
constexpr double txCodeExpression(float scaled) {  // statement 45
  return static_cast<double>(scaled) * 2.0;
}
constexpr double headingExpression(float scaled) {  // statement 54: back to MHz
  return static_cast<double>(scaled) / 100.0;
}

// The fifteen bits the table rows print for a code, bit 15 in bit 14 of the result: what
// statements 60 to 136 leave when each weight from 32768 down to 2 is taken while the remaining
// code reaches it.
std::uint16_t patternOf(float code);

// One side (RX or TX) carried through the statements.
struct DiodeSide {
  float scaled = 0.0f;   // after statement 25 or 26
  float code = 0.0f;     // after statement 40 or 45
  float heading = 0.0f;  // the number statement 54 prints
  std::uint16_t pattern = 0;
};

struct DiodeResult {
  DiodeSide rx;
  DiodeSide tx;
  // The statement whose store faults (25, 26, 40 or 45; the first in program order), or 0. The
  // fields of the faulting side and of the sides after it are then meaningless.
  std::uint16_t faultStatement = 0;
};

// Statements 25 to 150 for typed frequencies `rx` and `tx` in MHz.
DiodeResult diodeResult(float rx, float tx);

}  // namespace dmcal
