// Storing an expression's value into a Single. Expression steps run in double; for the
// operations of this program (one add, subtract, multiply or divide between Singles, then an
// exact scaling) a double intermediate rounded once to float gives the float nearest the exact
// value, because 53 >= 2 * 24 + 2 makes the double rounding innocuous.
#pragma once

namespace dmcal {

// Rounds `value` to the nearest float, ties to even. A magnitude that rounds beyond the largest
// float raises the arithmetic unit's overflow fault in the running statement.
float storeSingle(double value);

// The diode code as stored: the value rounded to the nearest whole number, halves away from
// zero, then stored as above. Keeps codes like 24521.998046875 (RX 144.01 MHz) from printing the
// pattern of the channel 10 kHz lower.
float storeCode(double value);

}  // namespace dmcal
