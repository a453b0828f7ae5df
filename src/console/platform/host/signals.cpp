#include "console/platform/host/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace dmcal {
namespace {

// Signal handlers can reach nothing but static storage; this is the one place the run keeps
// state outside its run-time state, set once before the handlers go in.
struct HandlerState {
  int wakeFd = -1;
  KeyboardEvents* events = nullptr;  // set for a run without a terminal only
  void (*restoreTerminal)() = nullptr;
  void (*resumeTerminal)() = nullptr;
  struct sigaction previous[NSIG];
  bool taken[NSIG];
};
HandlerState handlerState;

// The signals whose default action ends the process, apart from those the run handles in a
// way of its own: SIGINT (the break key), SIGPIPE (ignored: a closed pipe shows as EPIPE) and
// SIGXFSZ (ignored: a file-size limit shows as a failed write). The real-time signals, which
// end the process too, are added from their range.
constexpr int kEndingSignals[] = {
    SIGTERM,   SIGHUP,  SIGQUIT, SIGSEGV, SIGBUS,    SIGFPE,  SIGILL,  SIGABRT, SIGTRAP,
    SIGSYS,    SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};

void note(SignalNote what) {
  if (handlerState.wakeFd < 0) return;
  const int saved = errno;
  const char byte = static_cast<char>(what);
  [[maybe_unused]] ssize_t n = ::write(handlerState.wakeFd, &byte, 1);
  errno = saved;
}

void restore() {
  if (handlerState.restoreTerminal != nullptr) handlerState.restoreTerminal();
}

void install(int sig, void (*handler)(int), int flags, int alsoBlocked = 0) {
  if (!handlerState.taken[sig]) {
    ::sigaction(sig, nullptr, &handlerState.previous[sig]);
    handlerState.taken[sig] = true;
  }
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  if (alsoBlocked != 0) sigaddset(&action.sa_mask, alsoBlocked);
  ::sigaction(sig, &action, nullptr);
}

// Ends the process by the same signal once the terminal is back as it was: the signal is held
// while its handler runs, and meets the default action as the handler returns.
void onEndingSignal(int sig) {
  restore();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void onInterrupt(int) {
  note(SignalNote::interrupt);
}
// One-byte atomics are lock-free, so a handler may store them.
static_assert(std::atomic<std::uint8_t>::is_always_lock_free);
void onBreakSignal(int) {
  handlerState.events->request(handlerState.events->breakRequest);
}
void onResize(int) {
  note(SignalNote::resized);
}

// Ctrl+Z: the terminal as the shell had it, then the stop itself, taken here with SIGTSTP let
// through, so that raise() returns only once the process goes on. A process group without job
// control (orphaned: nobody who could continue it) has its stop dropped by the kernel, and raise()
// returns at once; SIGCONT, held off in this handler, is then not pending, and the run takes the
// terminal back straight away instead of waiting for a resume that never comes.
void onStop(int);
void installStop() {
  install(SIGTSTP, onStop, SA_RESTART, SIGCONT);
}
void onStop(int) {
  const int saved = errno;
  restore();
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);
  installStop();
  sigset_t pending;
  sigemptyset(&pending);
  ::sigpending(&pending);
  if (sigismember(&pending, SIGCONT) != 1) note(SignalNote::notSuspended);
  errno = saved;
}

// A signal that was ignored when the program started (nohup, a shell's background job) stays
// ignored: whoever started the program asked for that.
bool ignoredAtStart(int sig) {
  struct sigaction current {};
  return ::sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void onContinue(int) {
  if (handlerState.resumeTerminal != nullptr) handlerState.resumeTerminal();
  note(SignalNote::continued);
}

}  // namespace

SignalGuard::SignalGuard(int wakeFd, void (*restoreTerminal)(), void (*resumeTerminal)()) {
  handlerState.wakeFd = wakeFd;
  handlerState.restoreTerminal = restoreTerminal;
  handlerState.resumeTerminal = resumeTerminal;
  // A closed pipe shows as EPIPE from write, so the run can end on its own terms.
  install(SIGPIPE, SIG_IGN, 0);
  // Without the keyboard thread's wake-up pipe (it could not be made) the handlers below are not
  // installed, and these signals keep their default actions.
  if (wakeFd < 0) return;
  auto ending = [](int sig) {
    if (!ignoredAtStart(sig)) install(sig, onEndingSignal, SA_RESETHAND);
  };
  for (int sig : kEndingSignals) ending(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) ending(sig);
  install(SIGINT, onInterrupt, SA_RESTART);
  install(SIGWINCH, onResize, SA_RESTART);
  installStop();
  install(SIGCONT, onContinue, SA_RESTART);
}

SignalGuard::SignalGuard(KeyboardEvents& events) {
  handlerState.events = &events;
  install(SIGPIPE, SIG_IGN, 0);
  install(SIGINT, onBreakSignal, SA_RESTART);
}

SignalGuard::~SignalGuard() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (handlerState.taken[sig]) ::sigaction(sig, &handlerState.previous[sig], nullptr);
    handlerState.taken[sig] = false;
  }
  handlerState.wakeFd = -1;
  handlerState.events = nullptr;
  handlerState.restoreTerminal = nullptr;
  handlerState.resumeTerminal = nullptr;
}

SignalsHeldOff::SignalsHeldOff() {
  sigset_t all;
  sigfillset(&all);
  // Faults belong to the thread that causes them.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&all, sig);
  ::pthread_sigmask(SIG_BLOCK, &all, &previous_);
}

SignalsHeldOff::~SignalsHeldOff() {
  ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace dmcal
