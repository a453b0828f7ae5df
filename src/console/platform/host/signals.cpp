#include "console/platform/host/signals.h"

#include <signal.h>

#include <cerrno>
#include <initializer_list>

#include "posix/break_latch.h"
#include "posix/descriptor_io.h"
#include "posix/process_calls.h"
#include "posix/signal_dispositions.h"

namespace dmcal {
namespace {

// Signal handlers can reach nothing but static storage, so what they need is kept here, outside
// the run-time state, set once before the handlers go in. The terminal's restore
// (terminal.cpp) and the dispositions the run found (posix/signal_dispositions.cpp) keep theirs
// in the same way, beside the code that uses them.
struct HandlerState {
  SignalNotes* notes = nullptr;
  KeyboardEvents* events = nullptr;  // set for a run without a terminal only
  void (*restoreTerminal)() = nullptr;
  void (*resumeTerminal)() = nullptr;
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
  if (handlerState.notes != nullptr) handlerState.notes->post(what);
}

void restore() {
  if (handlerState.restoreTerminal != nullptr) handlerState.restoreTerminal();
}

void install(int sig, void (*handler)(int), int flags, int alsoHeld = 0) {
  posix::setDisposition(sig, handler, flags, alsoHeld);
}

// Ends the process by the same signal once the terminal is back as it was: the signal is held
// while its handler runs, and meets the default action as the handler returns.
void onEndingSignal(int sig) {
  restore();
  posix::resetToDefault(sig);
  posix::raiseSignal(sig);
}

void onInterrupt(int) {
  note(SignalNote::interrupt);
}
// One-byte atomics are lock-free, so a handler may store them.
static_assert(std::atomic<std::uint8_t>::is_always_lock_free);
void onBreakSignal(int) {
  handlerState.events->request(handlerState.events->breakRequest);
  posix::raiseBreak();
}
void onResize(int) {
  note(SignalNote::resized);
}
void onKick(int) {}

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
  posix::resetToDefault(SIGTSTP);
  posix::letThrough(SIGTSTP);
  posix::raiseSignal(SIGTSTP);
  installStop();
  if (!posix::isPending(SIGCONT)) note(SignalNote::notSuspended);
  errno = saved;
}

void onContinue(int) {
  if (handlerState.resumeTerminal != nullptr) handlerState.resumeTerminal();
  note(SignalNote::continued);
}

// Both kinds of run: a closed pipe shows as EPIPE from write and a file at its size limit as
// EFBIG, so that the run ends on its own terms, with its report and the terminal restored.
void ignoreOutputSignals() {
  install(SIGPIPE, SIG_IGN, 0);
  install(SIGXFSZ, SIG_IGN, 0);
}

// SIGINT is the break unless whoever started the run ignored it (a background job of a shell
// without job control): then it stays ignored. Without SA_RESTART, so that a blocked read or
// write returns to look at the break.
void installBreak(void (*handler)(int)) {
  if (!posix::ignoredAtStart(SIGINT)) install(SIGINT, handler, 0);
}

}  // namespace

void SignalNotes::post(SignalNote note) {
  pending.fetch_or(static_cast<std::uint8_t>(note));
  if (wake != nullptr) wake->wake();
}

SignalGuard::SignalGuard(SignalNotes& notes, void (*restoreTerminal)(), void (*resumeTerminal)()) {
  handlerState.notes = &notes;
  handlerState.restoreTerminal = restoreTerminal;
  handlerState.resumeTerminal = resumeTerminal;
  ignoreOutputSignals();
  // Even where the keyboard has no wake-up pipe: the terminal goes back whatever ends the run.
  auto ending = [](int sig) {
    if (!posix::ignoredAtStart(sig)) install(sig, onEndingSignal, SA_RESETHAND);
  };
  for (int sig : kEndingSignals) ending(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) ending(sig);
  installBreak(onInterrupt);
  install(SIGWINCH, onResize, SA_RESTART);
  install(posix::kKickSignal, onKick, 0);
  installStop();
  install(SIGCONT, onContinue, SA_RESTART);
}

SignalGuard::SignalGuard(KeyboardEvents& events) {
  handlerState.events = &events;
  ignoreOutputSignals();
  installBreak(onBreakSignal);
  // A run that does not take the terminal never stops on it: a report on standard error from
  // the background (stty tostop) is written, not a stop of the job.
  install(SIGTTOU, SIG_IGN, 0);
}

SignalGuard::~SignalGuard() {
  posix::restoreDispositions();
  handlerState = HandlerState{};
}

SignalsHeldOff::SignalsHeldOff() {
  sigset_t all;
  sigfillset(&all);
  // Faults belong to the thread that causes them.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&all, sig);
  previous_ = posix::holdSignals(all);
}

SignalsHeldOff::~SignalsHeldOff() {
  posix::setSignalMask(previous_);
}

}  // namespace dmcal
