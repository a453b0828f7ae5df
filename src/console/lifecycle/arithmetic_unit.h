// The arithmetic unit under which the main program's Single arithmetic runs.
#pragma once

namespace dmcal {

// Resets the unit and sets round to nearest, ties to even, the rounding every store into a
// Single uses. Run at start-up and again after every raised error. False when the unit refused
// the setting.
bool setArithmeticEnvironment();

// Starts the unit: reads NO87 (a non-blank value after its leading spaces is echoed with CR LF)
// and stops the run with the fatal report R6002 when the unit could not be set up.
void startArithmeticUnit(bool environmentSet);

}  // namespace dmcal
