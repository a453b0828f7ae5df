// Frequencies as the command-line forms take them: read with the program's own number reader,
// and checked against what the radio can be set to.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dmcal::workbench {

enum class Side : unsigned char { rx, tx };

constexpr const char* sideName(Side side) {
  return side == Side::rx ? "RX" : "TX";
}

struct Reading {
  float value = 0.0f;
  const char* error = nullptr;  // why the text was rejected, or null
};

// Reads `text` as the input statement reads a typed line: accepted when it holds one number.
// A text of blanks only, which the input statement takes as 0, is rejected here: as an argument
// or a field it can only be a mistake. So are texts with a NUL or CR, which cannot stand in a
// typed line.
Reading readFrequency(std::string_view text);

// The frequency of a code's 5 kHz step in MHz, exactly, without trailing zeros ("145.005").
std::string stepFrequency(std::int64_t code, Side side);

// Whether a typed frequency and its code call for no warning: the common case, checked without
// making any text.
bool isPlainChannel(Side side, float typed, float code);

// The code's 15 bits cannot express it: the pattern is all 0 or all 1. Empty when they can.
std::string rangeWarning(Side side, float code);

// The typed frequency is not the frequency of the code's step (as the number reader reads that
// step). Empty when it is, or when the code is out of range (rangeWarning says enough then).
std::string rasterWarning(Side side, float typed, float code);

}  // namespace dmcal::workbench
