// Frequencies as the command-line forms take them: read with the program's own number reader,
// checked against what the radio can be set to, and carried through the diode arithmetic as a
// channel.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/diode_arithmetic.h"

namespace dmcal::workbench {

enum class Side : unsigned char { rx, tx };

constexpr const char* sideName(Side side) {
  return side == Side::rx ? "RX" : "TX";
}

struct Reading {
  float value = 0.0f;
  const char* error = nullptr;  // why the text was rejected, or null
};

// ---- One frequency --------------------------------------------------------------------------

// Reads `text` as the input statement reads a typed line: accepted when it holds one number.
// A text without a digit of its number (blanks only, "e", "+", "&H"), which the input statement
// takes as 0, is rejected here ("not a number"): as an argument or a field it can only be a
// mistake. So are texts with a NUL or CR, which cannot stand in a typed line.
Reading readFrequency(std::string_view text);

// The frequency of a code's 5 kHz step in MHz, exactly, without trailing zeros ("145.005").
std::string stepFrequency(std::int64_t code, Side side);

// The decimal a typed text shows, which its code is taken from: the text itself, read exactly,
// or for a prefixed number (&H91) its heading's text. None past 4E9 MHz.
std::optional<ExactMegahertz> shownFrequency(std::string_view text, float typed);

// Whether one side of a channel calls for no warning: the common case, checked without making
// any text.
bool isPlainChannel(const DiodeSide& side);

// The code's 15 bits cannot express it: the pattern is all 0 or all 1. Empty when they can.
std::string rangeWarning(Side side, float code);

// The frequency shown is not the frequency of the code's step, exactly: the warning names the
// step. Empty when it is, or when the code is out of range (rangeWarning says enough then).
std::string rasterWarning(Side side, const DiodeSide& result);

// ---- A channel ----------------------------------------------------------------------------

// A channel from two frequency texts: both read, the arithmetic run, the warnings made.
struct ChannelInput {
  DiodeResult result;
  std::vector<std::string> errors;    // why the channel cannot be computed: each bad field
  std::vector<std::string> warnings;  // each a complete message without "dmcal: "
};

// `rxName` and `txName` name the two frequencies in messages ("RX", "new TX").
ChannelInput channelFrom(std::string_view rxText, std::string_view txText,
                         std::string_view rxName = "RX", std::string_view txName = "TX");

}  // namespace dmcal::workbench
