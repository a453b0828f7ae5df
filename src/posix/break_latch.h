// The break (Ctrl+C typed, or SIGINT) as every wait of the layer sees it. Raised from a signal
// handler or the keyboard thread, it stays raised for the rest of the run: the run ends on it, and
// what it still writes on the way out must not hang on a device that takes nothing.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <atomic>

namespace dmcal::posix {

namespace detail {
// Reached from signal handlers, so kept in static storage: the pipe is set before any handler is
// in and stays until the run's end; the flag is a lock-free atomic. Every wait looks at it, so it
// is read inline.
struct Latch {
  std::atomic<bool> raised{false};
  int pipe[2] = {-1, -1};
  pthread_t programThread{};
  std::atomic<bool> kickable{false};  // programThread is set: the latch is open
};
static_assert(std::atomic<bool>::is_always_lock_free, "raised from a signal handler");
inline Latch latch;
}  // namespace detail

// Opens the latch's wake-up pipe; called once at start-up on the program's thread, before any
// handler can raise it.
// Where no pipe can be had (no descriptors left) the waits look at the latch a few times a second
// instead. Returns false in that case.
bool openBreakLatch();
// Closes the pipe and lowers the latch (the end of a run; tests start each run afresh).
void closeBreakLatch();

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

// The pipe's read end, readable once the latch is raised; -1 without a pipe.
inline int breakWakeFd() {
  return detail::latch.pipe[0];
}

}  // namespace dmcal::posix
