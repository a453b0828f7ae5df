// The break (Ctrl+C typed, or SIGINT) as every wait of the layer sees it. Raised from a signal
// handler or the keyboard thread, it stays raised for the rest of the run: the run ends on it, and
// what it still writes on the way out must not hang on a device that takes nothing.
#pragma once

namespace dmcal::posix {

// Opens the latch's wake-up pipe; called once at start-up, before any handler can raise it.
// Where no pipe can be had (no descriptors left) the waits look at the latch a few times a second
// instead. Returns false in that case.
bool openBreakLatch();
// Closes the pipe and lowers the latch (the end of a run; tests start each run afresh).
void closeBreakLatch();

// Async-signal-safe.
void raiseBreak();
bool breakRaised();
// The pipe's read end, readable once the latch is raised; -1 without a pipe.
int breakWakeFd();

}  // namespace dmcal::posix
