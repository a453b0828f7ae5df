// Waiting on a descriptor the process was given, which may be non-blocking (a pipe or terminal
// set so by whoever shares it): a handle that answers "try again" is waited on, never taken for a
// failure or for the end of input.
#pragma once

namespace dmcal {

// True when `events` (POLLIN or POLLOUT) can be done on `fd` now without blocking. A descriptor
// in error or hung up counts as ready: the read or write itself then tells what happened.
bool readyNow(int fd, short events);

// Blocks until `events` can be done on `fd`, across interruptions by signals.
void waitUntilReady(int fd, short events);

}  // namespace dmcal
