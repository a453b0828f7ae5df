// The pieces of text a channel is shown with, shared by every format.
#pragma once

#include <cstdint>
#include <string>

namespace dmcal::workbench {

// The fifteen bits, bit 15 first: "011000001001000".
std::string bitsText(std::uint16_t pattern);
void appendBits(std::string& text, std::uint16_t pattern);

// The bit numbers that get a diode (the 0 bits), highest first: "15 12 11 10 9 8 6 5 3 2 1".
std::string diodePositions(std::uint16_t pattern);

// A number as the result screen shows it, without the sign position: "145.6", ".01", "1E+09".
std::string screenNumber(float value);

// The same number for data formats: the value the screen shows (at most seven digits) as a
// double, and its shortest text ("145.6", "0.01", "1e+09").
double shownValue(float value);
std::string dataNumber(double value);

}  // namespace dmcal::workbench
