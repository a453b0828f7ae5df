// The text of a run-time error report, built before it is written so that it can go either to
// the direct console output or, when standard output itself failed, to standard error.
#pragma once

#include <cstdint>
#include <string>

namespace dmcal {

// Message text and location part, without the surrounding line breaks.
std::string reportBody(std::uint16_t code, std::uint16_t faultOffset);

}  // namespace dmcal
