// A pipe that wakes a wait: a byte written to its write end makes its read end readable, so that a
// poll of the read end beside the descriptors a thread waits on ends as soon as something is
// posted, from a signal handler or another thread. The break latch and the keyboard's notes each
// have one.
#pragma once

#include <atomic>

namespace dmcal::posix {

class WakePipe {
 public:
  constexpr WakePipe() = default;
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  // Both ends non-blocking and not inherited. 0, or errno (no descriptors left): then there is no
  // pipe, and the waits that would poll it look a few times a second instead.
  int open();
  void close();
  // -1 while there is no pipe.
  int readEnd() const { return readEnd_; }
  bool isOpen() const { return readEnd_ >= 0; }

  // Async-signal-safe, and errno is kept: one byte, written whatever interrupts the call; a full
  // pipe already wakes its reader. Nothing is written while there is no pipe.
  void wake() const;
  // Takes every byte posted so far, without waiting.
  void drain() const;

 private:
  // Read by signal handlers: published after the pipe is made.
  std::atomic<int> writeEnd_{-1};
  int readEnd_ = -1;
};

// How often a wait that has no wake-up pipe to poll looks at what would have woken it.
inline constexpr int kLookWithoutWakePipe = 50;  // milliseconds

}  // namespace dmcal::posix
