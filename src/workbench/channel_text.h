// The pieces of text a channel is written with, shared by every format: the bits, the diode
// positions, the numbers, and the CSV and JSON forms of values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dmcal::workbench {

// ---- Bits and positions ---------------------------------------------------------------------

// The fifteen bits, bit 15 first: "011000001001000".
std::string bitsText(std::uint16_t pattern);
void appendBits(std::string& text, std::uint16_t pattern);

// The numbers of the bits set in `bits` (bit 1 the lowest), highest first, with `separator`
// between them: "15 12 11" or "15,12,11".
void appendPositions(std::string& text, std::uint16_t bits, char separator = ' ');

// The bit numbers that get a diode (the 0 bits), highest first: "15 12 11 10 9 8 6 5 3 2 1".
std::uint16_t diodeBits(std::uint16_t pattern);
std::string diodePositions(std::uint16_t pattern);

// ---- Numbers --------------------------------------------------------------------------------

// A number as the result screen shows it, without the sign position: "145.6", ".01", "1E+09".
std::string screenNumber(float value);

// The number every other format writes: the value the screen shows (at most seven significant
// digits) as a plain decimal from 0.0001 up to 10^10 ("145.6", "0.01", "20000000"), beyond that
// with an exponent ("1.5e+12", "1e-05"); a valid JSON number either way.
void appendNumber(std::string& out, float value);
std::string numberText(float value);
// Its value, for arithmetic on what is shown.
double screenValue(float value);

// A code: a whole number, written as one; beyond 2^53 (a huge frequency) as its shortest
// exponent form.
void appendCode(std::string& out, float code);
std::string codeText(float code);

// ---- Lines ----------------------------------------------------------------------------------

// Blanks up to `width` bytes; a longer line is left as it is.
void padTo(std::string& line, std::size_t width);
// The blanks at the end taken off.
void trimRight(std::string& line);

// A CSV field, quoted when it holds a comma, a quote, CR or LF (quotes doubled).
void appendCsvField(std::string& line, std::string_view field);

// ---- JSON values ----------------------------------------------------------------------------

// The fifteen bits as a string; the positions set in `bits` as an array of numbers.
void appendJsonBits(std::string& out, std::uint16_t pattern);
void appendJsonPositions(std::string& out, std::uint16_t bits);

// The members of one JSON object, written in order: `member` writes the separator and the key,
// and the caller appends the value.
class JsonObject {
 public:
  static constexpr std::size_t kLongestKey = 32;

  explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }
  std::string& member(std::string_view key);
  void end() { out_ += '}'; }

 private:
  std::string& out_;
  bool first_ = true;
};

}  // namespace dmcal::workbench
