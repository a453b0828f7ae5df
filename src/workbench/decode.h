// The decode form: the channels a board's diodes select. Bit 0 of the code (the lowest 5 kHz
// step) has no diode, so each pattern selects two channels 5 kHz apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "workbench/format.h"
#include "workbench/sink.h"

namespace dmcal::workbench {

// Fifteen binary digits, bit 15 first.
std::optional<std::uint16_t> patternNamed(std::string_view bits);

// Writes both channels of each pattern (table, csv or json).
void writeDecoded(std::uint16_t rxPattern, std::uint16_t txPattern, Format format, Sink& out);

}  // namespace dmcal::workbench
