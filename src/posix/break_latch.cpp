#include "posix/break_latch.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "posix/system_calls.h"

namespace dmcal::posix {
namespace {

// Reached from signal handlers, so kept in static storage: the pipe is set before any handler is
// in and stays until the run's end; the flag is a lock-free atomic.
struct Latch {
  std::atomic<bool> raised{false};
  int pipe[2] = {-1, -1};
};
static_assert(std::atomic<bool>::is_always_lock_free, "raised from a signal handler");
Latch latch;

}  // namespace

bool openBreakLatch() {
  if (latch.pipe[0] >= 0) return true;
  if (systemCalls().pipe2(latch.pipe, O_CLOEXEC | O_NONBLOCK) == 0) return true;
  latch.pipe[0] = latch.pipe[1] = -1;
  return false;
}

void closeBreakLatch() {
  for (int& fd : latch.pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  latch.raised.store(false);
}

void raiseBreak() {
  if (latch.raised.exchange(true)) return;
  if (latch.pipe[1] < 0) return;
  const int saved = errno;
  const char byte = 'B';
  [[maybe_unused]] const ssize_t n = systemCalls().write(latch.pipe[1], &byte, 1);
  errno = saved;
}

bool breakRaised() {
  return latch.raised.load(std::memory_order_relaxed);
}

int breakWakeFd() {
  return latch.pipe[0];
}

}  // namespace dmcal::posix
