// The time as the forms read it while they work: a monotonic clock that the system keeps without
// a system call (the coarse clock, a few milliseconds fine), cheap enough to read every few rows.
#pragma once

#include <cstdint>

namespace dmcal::posix {

// Milliseconds since an arbitrary start; never goes back.
std::int64_t coarseMilliseconds();

}  // namespace dmcal::posix
