// The shortest text of a Single that reads back as the same Single, fixed or scientific: what
// std::to_chars writes without a precision, which not every standard library in use has for
// floating point (the browser build's lacks it).
#pragma once

#include <charconv>

namespace dmcal::numtext {

// Writes into [first, last) (64 characters are always enough) and returns the end of the text.
// `format` is std::chars_format::fixed or std::chars_format::scientific.
char* floatToChars(char* first, char* last, float value, std::chars_format format);

}  // namespace dmcal::numtext
