#include "posix/break_latch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "posix/system_calls.h"

namespace dmcal::posix {
using detail::latch;

bool openBreakLatch() {
  latch.programThread = ::pthread_self();
  latch.kickable.store(true);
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
  latch.kickable.store(false);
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

void kickProgramThread() {
  if (latch.raised.load() && latch.kickable.load()) {
    ::pthread_kill(latch.programThread, kKickSignal);
  }
}

}  // namespace dmcal::posix
