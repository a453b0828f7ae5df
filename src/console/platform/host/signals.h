// Signal handling for the run. Handlers only set flags, write one byte to a wake-up pipe, or, for
// the signals that end or stop the process, put the terminal back first. Everything else happens
// on the program's own threads.
#pragma once

#include <signal.h>

#include "console/platform/keyboard/keyboard_events.h"

namespace dmcal {

// What a signal asks of the keyboard thread; read from the wake-up pipe.
enum class SignalNote : char {
  interrupt = 'I',     // Ctrl+C
  resized = 'W',       // the terminal's size changed: redraw
  continued = 'C',     // back from a suspension: raw mode again, redraw
  notSuspended = 'N',  // Ctrl+Z, but the process cannot stop here: raw mode again, redraw, bell
  quit = 'Q',          // the keyboard thread is asked to stop (not a signal)
};

// Installs the handlers for the run and restores the previous ones on destruction.
class SignalGuard {
 public:
  // `wakeFd`: the write end of the keyboard thread's pipe, or -1 when that pipe could not be made.
  // `restoreTerminal` / `resumeTerminal`: async-signal-safe functions that put the terminal back
  // to how the run found it, and into the run's mode again; null when there is no terminal.
  SignalGuard(int wakeFd, void (*restoreTerminal)(), void (*resumeTerminal)());
  // A run without a terminal: a closed pipe shows as EPIPE, and SIGINT (Ctrl+C at the terminal
  // the run was started from, or kill -INT) goes straight into the break request, as the keyboard
  // would put it; every other signal keeps its default action.
  explicit SignalGuard(KeyboardEvents& events);
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
};

// Holds the asynchronous signals off the calling thread while it lives. A thread started in that
// time keeps them held for good, so that they always reach the program's own thread; Ctrl+Z
// relies on it to tell a stop from a stop the kernel dropped.
class SignalsHeldOff {
 public:
  SignalsHeldOff();
  ~SignalsHeldOff();
  SignalsHeldOff(const SignalsHeldOff&) = delete;
  SignalsHeldOff& operator=(const SignalsHeldOff&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace dmcal
