#include "posix/clock.h"

#include <time.h>

#include "posix/system_calls.h"

namespace dmcal::posix {

std::int64_t coarseMilliseconds() {
  timespec now{};
  // The coarse clock is read from memory the kernel shares (no switch to the kernel); a system
  // without it gets the fine one.
  if (sys::clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) {
    sys::clock_gettime(CLOCK_MONOTONIC, &now);
  }
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace dmcal::posix
