// Signal handling for the run, set up once when the platform starts and put back when it ends.
// Handlers only set flags, leave notes for the keyboard thread, raise the break latch, or, for the
// signals that end or stop the process, put the terminal back first. Everything else happens on
// the program's own threads.
#pragma once

#include <signal.h>

#include <atomic>
#include <cstdint>

#include "console/platform/keyboard/keyboard_handler.h"
#include "posix/wake_pipe.h"

namespace dmcal {

// What a signal asks of the keyboard thread; one bit each, so that a note is never lost.
enum class SignalNote : std::uint8_t {
  interrupt = 1,     // Ctrl+C
  resized = 2,       // the terminal's size changed: redraw
  continued = 4,     // back from a suspension: raw mode again, redraw
  notSuspended = 8,  // Ctrl+Z, but the process cannot stop here: raw mode again, redraw, bell
  quit = 16,         // the keyboard thread is asked to stop (not a signal)
};

// The notes left for the keyboard thread: bits, and a byte on its wake-up pipe where it has one
// (without it, the thread looks at the bits a few times a second).
struct SignalNotes {
  std::atomic<std::uint8_t> pending{0};
  const posix::WakePipe* wake = nullptr;

  // Async-signal-safe.
  void post(SignalNote note);
  std::uint8_t take() { return pending.exchange(0); }
};
static_assert(std::atomic<std::uint8_t>::is_always_lock_free, "posted from signal handlers");

// Installs the handlers for the run and restores the previous ones on destruction.
class SignalGuard {
 public:
  // A run on a terminal. `restoreTerminal` / `resumeTerminal`: async-signal-safe functions that
  // put the terminal back to how the run found it, and into the run's mode again.
  SignalGuard(SignalNotes& notes, void (*restoreTerminal)(), void (*resumeTerminal)());
  // A run without a terminal: SIGINT (Ctrl+C at the terminal the run was started from, or kill
  // -INT) goes straight into the break request, as the keyboard would put it; every other signal
  // keeps its default action.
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
