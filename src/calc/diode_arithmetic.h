// The diode arithmetic as pure functions: the expressions of the scaling, code and heading
// statements, their stores into a Single with the fault they would raise, and the pattern the
// table rows print. The main program runs these statement by statement; the command-line forms
// run them all at once, so both agree on every frequency.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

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

// ---- The frequency a code is taken from ----
// The code counts the 5 kHz steps of the frequency the user sees, a decimal: the typed text, or
// the heading's text of the stored value. Its binary neighbour would round a 12.5 kHz channel
// (a tie) up or down by chance, and the Single's error alone would make 144.01 MHz print the
// pattern of 144.00.

// A decimal frequency in MHz, exactly: a whole number of 10^-9 MHz and whether nonzero digits
// follow the ninth decimal (the value then lies past `nano`, away from zero).
struct ExactMegahertz {
  bool negative = false;  // the sign, which a value below 10^-9 MHz has too
  std::int64_t nano = 0;  // signed
  bool beyond = false;
};

// The decimal of a number text as the number reader takes it (blanks anywhere, a sign, digits
// with a point, an exponent after E or D, a type mark), read digit by digit. Nothing for any
// other text (a prefixed "&H1F") or a magnitude of 4E9 MHz or more.
std::optional<ExactMegahertz> exactMegahertz(std::string_view text);

// The nearest whole number of 5 kHz steps, halves away from zero, and whether the frequency
// lies on that step.
struct StepCode {
  std::int64_t code = 0;
  bool onStep = false;
};
StepCode rxStepCode(const ExactMegahertz& frequency);  // from 21.40 MHz
StepCode txStepCode(const ExactMegahertz& frequency);  // from 0 MHz

// The diode code as stored: the steps of the frequency `shown`, the value of the code's
// expression when there is none or the steps pass 2^24 (a Single holds each whole number up to
// there), rounded to a whole number, halves away from zero. The expression's fault stands
// either way.
StoredSingle roundToCode(double expression, const std::optional<StepCode>& shown);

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
  std::optional<ExactMegahertz> shown;  // the decimal the code was taken from
  bool onStep = false;                  // `shown` lies on the code's step
};

struct DiodeResult {
  DiodeSide rx;
  DiodeSide tx;
  // The statement whose store faults (25, 26, 40 or 45; the first in program order), or 0. The
  // fields of the faulting side and of the sides after it are then meaningless.
  std::uint16_t faultStatement = 0;
};

// Statements 25 to 150 for typed frequencies `rx` and `tx` in MHz, each code taken from the
// decimal its side shows (none: the code's expression alone).
DiodeResult diodeResult(float rx, float tx, const std::optional<ExactMegahertz>& rxShown,
                        const std::optional<ExactMegahertz>& txShown);

}  // namespace dmcal
