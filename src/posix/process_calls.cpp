/*
 * Wraps signal and sleep calls. The mask functions change only the calling thread, so a mask from
 * holdSignals must be put back on the same thread.
 */
#include "posix/process_calls.h"

#include <pthread.h>
#include <time.h>

namespace dmcal::posix {

void raiseSignal(int sig) {
  ::raise(sig);
}

void letThrough(int sig) {
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
}

bool isPending(int sig) {
  sigset_t pending;
  sigemptyset(&pending);
  ::sigpending(&pending);
  return sigismember(&pending, sig) == 1;
}

sigset_t holdSignals(const sigset_t& held) {
  sigset_t previous;
  sigemptyset(&previous);
  ::pthread_sigmask(SIG_BLOCK, &held, &previous);
  return previous;
}

void setSignalMask(const sigset_t& mask) {
  ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
}

void pauseFor(int milliseconds) {
  // The nanoseconds must stay below one second: 1500 ms becomes 1 s and 500,000,000 ns.
  const timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
  ::nanosleep(&pause, nullptr);
}

}  // namespace dmcal::posix
