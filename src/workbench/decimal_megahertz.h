// Frequencies as exact decimals: a MHz text as a whole number of 10^-9 MHz and back, so that
// sums and differences of frequencies are the ones a user would have typed (146.96 - 0.6 is
// 146.36, not a float's neighbour of it). Nine decimals in MHz reach millihertz.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dmcal::workbench {

// A decimal number as the number reader takes it (a sign, digits with a point, an exponent) as
// a whole number of 10^-9 MHz; nothing for any other text, more than nine nonzero decimals, or a
// magnitude of 4E9 MHz or more (so that a sum or difference of two cannot overflow).
std::optional<std::int64_t> nanoMegahertz(std::string_view text);

// The shortest text of a number of 10^-9 MHz: "146.36", "-0.5", "0".
std::string_view nanoMegahertzText(std::int64_t units, std::array<char, 32>& text);

}  // namespace dmcal::workbench
