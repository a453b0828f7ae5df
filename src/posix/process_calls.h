// What the process does to itself: signals it sends itself, the signals its threads hold off,
// and pauses. The signal calls are async-signal-safe, for the handlers that use them.
#pragma once

#include <signal.h>

namespace dmcal::posix {

// Async-signal-safe: `sig` to this thread; returns once the signal's action is done (for a
// stop, once the process goes on).
void raiseSignal(int sig);
// Async-signal-safe: `sig` is no longer held off in this thread.
void letThrough(int sig);
// Async-signal-safe: `sig` has come and is held off, not yet delivered.
bool isPending(int sig);

// The signals of `held` are held off in this thread; the mask it had is returned, for
// setSignalMask to put back.
sigset_t holdSignals(const sigset_t& held);
void setSignalMask(const sigset_t& mask);

// Sleeps for `milliseconds` (less, when a signal comes).
void pauseFor(int milliseconds);

}  // namespace dmcal::posix
