// The forms that start from a board's diodes: decoding a pattern into the channels it selects,
// and the change that moves a board from one channel pair to another (keep each position as it
// is, fit a diode or remove one).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "calc/diode_arithmetic.h"
#include "workbench/options.h"
#include "workbench/streams.h"

namespace dmcal::workbench {

// Fifteen binary digits, bit 15 first.
std::optional<std::uint16_t> patternNamed(std::string_view bits);

// Writes both channels of each pattern (table, csv or json). Bit 0 of the code (the lowest
// 5 kHz step) has no diode, so each pattern selects two channels 5 kHz apart.
void writeDecoded(std::uint16_t rxPattern, std::uint16_t txPattern, Format format, Sink& out);

// Writes the change from one channel pair to another (table, csv or json).
void writeChange(const DiodeResult& from, const DiodeResult& to, Format format, Sink& out);

}  // namespace dmcal::workbench
