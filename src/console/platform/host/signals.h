// Signal handling for the run. Handlers only set flags, write one byte to a wake-up pipe, or, for
// the signals that end or stop the process, put the terminal back first. Everything else happens
// on the program's own threads.
#pragma once

namespace dmcal {

// What a signal asks of the keyboard thread; read from the wake-up pipe.
enum class SignalNote : char {
  interrupt = 'I',  // Ctrl+C
  resized = 'W',    // the terminal's size changed: redraw
  continued = 'C',  // back from a suspension: raw mode again, redraw
  quit = 'Q',       // the keyboard thread is asked to stop (not a signal)
};

// Installs the handlers for the run and restores the previous ones on destruction.
class SignalGuard {
 public:
  // `wakeFd`: the write end of the keyboard thread's pipe, or -1 when there is no terminal.
  // `restoreTerminal` / `resumeTerminal`: async-signal-safe functions that put the terminal back
  // to how the run found it, and into the run's mode again; null when there is no terminal.
  SignalGuard(int wakeFd, void (*restoreTerminal)(), void (*resumeTerminal)());
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;
};

}  // namespace dmcal
