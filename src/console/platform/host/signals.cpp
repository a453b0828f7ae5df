#include "console/platform/host/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>

namespace dmcal {
namespace {

// Signal handlers can reach nothing but static storage; this is the one place the run keeps
// state outside its run-time state, set once before the handlers go in.
struct HandlerState {
  int wakeFd = -1;
  void (*restoreTerminal)() = nullptr;
  void (*resumeTerminal)() = nullptr;
};
HandlerState handlerState;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                  SIGBUS,  SIGFPE, SIGILL,  SIGABRT};
constexpr int kAllSignals[] = {SIGINT,  SIGWINCH, SIGTSTP, SIGCONT, SIGPIPE, SIGTERM, SIGHUP,
                               SIGQUIT, SIGSEGV,  SIGBUS,  SIGFPE,  SIGILL,  SIGABRT};
struct sigaction previous[sizeof kAllSignals / sizeof kAllSignals[0]];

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

// Ends the process by the same signal once the terminal is back as it was.
void onEndingSignal(int sig) {
  restore();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void onInterrupt(int) {
  note(SignalNote::interrupt);
}
void onResize(int) {
  note(SignalNote::resized);
}

void onStop(int) {
  const int saved = errno;
  restore();
  ::signal(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);  // stops here until SIGCONT
  errno = saved;
}

void onContinue(int) {
  struct sigaction action {};
  action.sa_handler = onStop;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTSTP, &action, nullptr);
  if (handlerState.resumeTerminal != nullptr) handlerState.resumeTerminal();
  note(SignalNote::continued);
}

void install(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  ::sigaction(sig, &action, nullptr);
}

}  // namespace

SignalGuard::SignalGuard(int wakeFd, void (*restoreTerminal)(), void (*resumeTerminal)()) {
  handlerState = HandlerState{wakeFd, restoreTerminal, resumeTerminal};
  for (std::size_t i = 0; i < std::size(kAllSignals); ++i) {
    ::sigaction(kAllSignals[i], nullptr, &previous[i]);
  }
  // A closed pipe shows as EPIPE from write, so the run can end on its own terms.
  install(SIGPIPE, SIG_IGN, 0);
  if (wakeFd < 0) return;  // no terminal: the default actions are right
  for (int sig : kEndingSignals) install(sig, onEndingSignal, SA_RESETHAND);
  install(SIGINT, onInterrupt, SA_RESTART);
  install(SIGWINCH, onResize, SA_RESTART);
  install(SIGTSTP, onStop, SA_RESTART);
  install(SIGCONT, onContinue, SA_RESTART);
}

SignalGuard::~SignalGuard() {
  for (std::size_t i = 0; i < std::size(kAllSignals); ++i) {
    ::sigaction(kAllSignals[i], &previous[i], nullptr);
  }
  handlerState = HandlerState{};
}

}  // namespace dmcal
