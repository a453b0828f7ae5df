#include "posix/signal_dispositions.h"

#include <signal.h>

#include "posix/system_calls.h"

namespace dmcal::posix {
namespace {

// What each signal had before the run: static, because the handlers that reset a signal run
// where nothing else can be reached; written only on the program's thread at start-up and end.
struct Found {
  struct sigaction previous[NSIG];
  bool taken[NSIG];
};
Found found;

}  // namespace

// The first disposition is kept by the same call that sets the new one.
bool setDisposition(int sig, SignalHandler handler, int flags, int alsoHeld) {
  if (sig <= 0 || sig >= NSIG) return false;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  if (alsoHeld != 0) sigaddset(&action.sa_mask, alsoHeld);
  const bool first = !found.taken[sig];
  if (sys::sigaction(sig, &action, first ? &found.previous[sig] : nullptr) != 0) {
    return false;
  }
  found.taken[sig] = true;
  return true;
}

bool ignoredAtStart(int sig) {
  if (sig <= 0 || sig >= NSIG) return false;
  if (!found.taken[sig]) {
    if (sys::sigaction(sig, nullptr, &found.previous[sig]) != 0) return false;
    found.taken[sig] = true;
  }
  return found.previous[sig].sa_handler == SIG_IGN;
}

SignalHandler currentHandler(int sig) {
  struct sigaction now {};
  if (sys::sigaction(sig, nullptr, &now) != 0 || (now.sa_flags & SA_SIGINFO) != 0) {
    return SIG_DFL;
  }
  return now.sa_handler;
}

void resetToDefault(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sys::sigaction(sig, &action, nullptr);
}

void restoreDispositions() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (found.taken[sig]) sys::sigaction(sig, &found.previous[sig], nullptr);
    found.taken[sig] = false;
  }
}

}  // namespace dmcal::posix
