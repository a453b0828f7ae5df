// The break (Ctrl+C typed, or SIGINT) as every wait of the layer sees it. Raised from a signal
// handler or the keyboard thread, it stays raised for the rest of the run: the run ends on it, and
// what it still writes on the way out must not hang on a device that takes nothing.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <atomic>

#include "posix/wake_pipe.h"

namespace dmcal::posix {

namespace detail {
// Reached from signal handlers, so kept in static storage; the flag and the pipe's write end are
// lock-free atomics. Every wait looks at it, so it is read inline. The pipe is made by the first
// wait that needs it: a run whose descriptors never block never makes one.
struct Latch {
  std::atomic<bool> raised{false};
  WakePipe pipe;
  bool pipeTried = false;
  pthread_t programThread{};
  std::atomic<bool> kickable{false};  // programThread is set: the latch is open
};
static_assert(std::atomic<bool>::is_always_lock_free, "raised from a signal handler");
static_assert(std::atomic<int>::is_always_lock_free, "read by a signal handler");
inline Latch latch;
}  // namespace detail

// Opens the latch on the program's thread at start-up, before any handler can raise it.
void openBreakLatch();
// Closes its pipe and lowers it (the end of a run; tests start each run afresh).
void closeBreakLatch();
// The read end of the latch's pipe for a wait of the program's thread, made on first use; -1
// where no pipe can be had (no descriptors left): the waits then look at the latch a few times a
// second instead.
int breakWakeFdForWait();

// Async-signal-safe.
void raiseBreak();
inline bool breakRaised() {
  return detail::latch.raised.load(std::memory_order_relaxed);
}
// The signal that kickProgramThread() sends; its handler does nothing and is installed without
// SA_RESTART, so that it only interrupts the call the program's thread is blocked in.
inline constexpr int kKickSignal = SIGURG;
// From another thread, while the latch is raised: interrupts a call of the program's thread that
// blocked after its wait had found the descriptor ready (a write larger than the room left in a
// terminal whose output was then stopped). Sent again and again, it cannot be missed.
void kickProgramThread();

// The pipe's read end, readable once the latch is raised; -1 while there is no pipe.
inline int breakWakeFd() {
  return detail::latch.pipe.readEnd();
}

}  // namespace dmcal::posix
