// terminfo's parameter notation (%p1 %d %i %{n} %? %t %e %; and the stack's arithmetic),
// expanded without the terminal library, where there is none to load (the browser). The
// xterm-compatible set needs no more; a capability with anything else (%s, %g, %P, printf-style
// widths) is refused, and the caller does without it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dmcal {

// The capability with parameters p1 and p2 put in; nullopt where its notation is beyond the
// above. Padding ($<...>) is left in place.
std::optional<std::string> expandParameters(std::string_view capability, int p1, int p2);

}  // namespace dmcal
