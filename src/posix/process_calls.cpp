#include "posix/process_calls.h"

#include <pthread.h>
#include <time.h>

#include "posix/system_calls.h"

namespace dmcal::posix {

void raiseSignal(int sig) {
  sys::raise(sig);
}

void letThrough(int sig) {
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  sys::pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
}

bool isPending(int sig) {
  sigset_t pending;
  sigemptyset(&pending);
  sys::sigpending(&pending);
  return sigismember(&pending, sig) == 1;
}

sigset_t holdSignals(const sigset_t& held) {
  sigset_t previous;
  sigemptyset(&previous);
  sys::pthread_sigmask(SIG_BLOCK, &held, &previous);
  return previous;
}

void setSignalMask(const sigset_t& mask) {
  sys::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
}

void pauseFor(int milliseconds) {
  // An interruption (a resize, the kicks after a break) gives back the time left, which the
  // call made again sleeps: the pause lasts its whole time.
  timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1'000'000L};
  sys::nanosleep(&pause, &pause);
}

}  // namespace dmcal::posix
