// The keyboard handler: the request flags it raises for the program's thread, and its table:
// which keys raise break, pause and echo requests, which are discarded, and which are passed on
// to the key buffer. A terminal has none of the PC's event
// keys; their stand-ins are
//   break  (Ctrl+Scroll Lock): Ctrl+C, read as its byte, or the interrupt signal (kill -INT);
//   pause  (Ctrl+Num Lock):    Ctrl+S, or the Pause key where the terminal sends one;
//   echo   (Ctrl+PrtSc):       Ctrl+P, which then goes on into the key buffer as Ctrl+PrtSc.
// While a line is typed or the final key is awaited, Ctrl+C is the key Ctrl+C instead.
#pragma once

#include <atomic>
#include <cstdint>

#include "console/platform/keyboard/pc_key.h"

namespace dmcal {

// The request flags that the keyboard side sets and the program's thread takes at statement starts
// and while it waits for a key. One byte each; nothing is locked.
struct KeyboardEvents {
  std::atomic<std::uint8_t> echoRequest{0};
  std::atomic<std::uint8_t> pauseRequest{0};
  std::atomic<std::uint8_t> breakRequest{0};
  std::atomic<std::uint8_t> eventPending{0};
  // The pause in force, the keyboard side's own: it sets it with the key that pauses and clears
  // it with the key that resumes, in the order the keys were typed, so that a key typed after the
  // pause key resumes even before the program's thread has taken the pause. The program's thread
  // holds the run while it is set (and clears it when a break ends the run).
  std::atomic<bool> paused{false};

  void request(std::atomic<std::uint8_t>& flag) {
    flag.store(1, std::memory_order_relaxed);
    eventPending.store(1, std::memory_order_release);
  }
};

enum class KeyRole : std::uint8_t {
  ordinary,
  echo,       // Ctrl+P: stands for Ctrl+PrtSc
  pause,      // Ctrl+S or the terminal's Pause key: stands for Ctrl+Num Lock
  interrupt,  // Ctrl+C or the interrupt signal: stands for Ctrl+Scroll Lock
  lock,       // Ins: like the lock keys, discarded while paused without resuming
};

// Ctrl+Z, which a terminal's job control takes to stop the run.
inline constexpr std::uint8_t kSuspendByte = 0x1A;

// The terminal's Pause key, which has no PC key code: the decoder gives it this scan code.
inline constexpr std::uint8_t kPauseKeyScan = 0xF2;

struct HandledKey {
  bool passOn = false;
  Key key;  // what goes into the key buffer when passOn
};

// Applies the table to one key. `lineOpen`: a key is being read for a line or the final key
// wait, so the interrupt reaches the reader as its Ctrl+C byte.
HandledKey handleKey(KeyboardEvents& events, KeyRole role, Key key, bool lineOpen);

// The role a decoded key plays.
KeyRole roleOf(Key key);

}  // namespace dmcal
