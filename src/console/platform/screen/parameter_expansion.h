// The parameters of a capability string put in, for when the terminal library cannot be loaded:
// the xterm-compatible sequences (TerminalDescription::xtermCompatible) still move the cursor.
// The part of terminfo's language those strings use: %i, %p1 and %p2, %d, %{n}, %+ %- and the
// comparisons, %? %t %e %; and %%.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dmcal {

// nullopt for a string outside that part.
std::optional<std::string> expandParameters(std::string_view capability, int p1, int p2);

}  // namespace dmcal
