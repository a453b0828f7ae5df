#include "posix/break_latch.h"

#include "posix/system_calls.h"

namespace dmcal::posix {
using detail::latch;

void openBreakLatch() {
  latch.programThread = ::pthread_self();
  latch.kickable.store(true);
}

int breakWakeFdForWait() {
  if (latch.pipeTried) return latch.pipe.readEnd();
  latch.pipeTried = true;
  // Published before the caller looks at the flag: a break raised after that look finds the
  // pipe and wakes the wait.
  latch.pipe.open();
  return latch.pipe.readEnd();
}

void closeBreakLatch() {
  latch.pipe.close();
  latch.pipeTried = false;
  latch.kickable.store(false);
  latch.raised.store(false);
}

void raiseBreak() {
  if (latch.raised.exchange(true)) return;
  latch.pipe.wake();
}

void kickProgramThread() {
  if (latch.raised.load() && latch.kickable.load()) {
    sys::pthread_kill(latch.programThread, kKickSignal);
  }
}

}  // namespace dmcal::posix
