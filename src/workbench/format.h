// The output formats of the command-line forms.
#pragma once

#include <optional>
#include <string_view>

namespace dmcal::workbench {

enum class Format : unsigned char { table, bits, csv, json };

std::optional<Format> formatNamed(std::string_view name);

}  // namespace dmcal::workbench
