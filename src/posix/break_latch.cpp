/*
 * Keeps a break flag and a pipe that makes it visible to poll. Raising sets the flag, then writes
 * one byte that nothing here reads, so the read end stays readable until the latch is closed.
 */
#include "posix/break_latch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "posix/system_calls.h"

namespace dmcal::posix {
using detail::latch;

void openBreakLatch() {
  latch.programThread = ::pthread_self();
  latch.kickable.store(true);
}

int breakWakeFdForWait() {
  // A failed attempt counts as tried too, so later calls return -1 without asking for a pipe
  // again.
  if (latch.pipeTried) return latch.readEnd;
  latch.pipeTried = true;
  int ends[2];
  if (systemCalls().pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  latch.readEnd = ends[0];
  // Published before the caller looks at the flag: a break raised after that look finds the
  // pipe and wakes the wait.
  latch.writeEnd.store(ends[1]);
  return ends[0];
}

void closeBreakLatch() {
  const int writeEnd = latch.writeEnd.exchange(-1);
  if (writeEnd >= 0) ::close(writeEnd);
  if (latch.readEnd >= 0) ::close(latch.readEnd);
  latch.readEnd = -1;
  latch.pipeTried = false;
  latch.kickable.store(false);
  latch.raised.store(false);
}

void raiseBreak() {
  if (latch.raised.exchange(true)) return;
  const int writeEnd = latch.writeEnd.load();
  if (writeEnd < 0) return;
  // A handler may interrupt code that has yet to read errno, so the write must leave it unchanged.
  const int saved = errno;
  const char byte = 'B';
  [[maybe_unused]] const ssize_t n = systemCalls().write(writeEnd, &byte, 1);
  errno = saved;
}

void kickProgramThread() {
  if (latch.raised.load() && latch.kickable.load()) {
    ::pthread_kill(latch.programThread, kKickSignal);
  }
}

}  // namespace dmcal::posix
