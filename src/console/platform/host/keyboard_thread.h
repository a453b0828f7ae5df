// The keyboard handler: a thread that reads the terminal, decodes its bytes into PC keys, applies
// the event table (break, pause, echo) and queues the other keys for the line editor. It also
// takes the wake-ups that signal handlers send through a pipe.
#pragma once

#include <atomic>
#include <optional>
#include <thread>

#include "console/platform/keyboard/key_decoder.h"
#include "console/platform/keyboard/keyboard_events.h"
#include "console/platform/keyboard/keyboard_handler.h"
#include "console/platform/keyboard/type_ahead.h"

namespace dmcal {

class KeyboardThread {
 public:
  // `ttyFd`: the terminal to read (-1: none, only the signals' notes); `decoder`: how its bytes
  // become keys. Nothing is read before start().
  KeyboardThread(int ttyFd, KeyDecoder decoder, KeyboardEvents& events);
  ~KeyboardThread();
  KeyboardThread(const KeyboardThread&) = delete;
  KeyboardThread& operator=(const KeyboardThread&) = delete;

  // Starts reading. The first `enterAsLfBytes` bytes of the terminal were typed in its normal
  // mode, which turned each Enter into LF: there LF is read as the Enter it was.
  void start(std::size_t enterAsLfBytes = 0);

  // The pipe's write end, for signal handlers.
  int wakeFd() const { return wakePipe_[1]; }
  TypeAhead& typeAhead() { return typeAhead_; }
  void setLineOpen(bool open) { lineOpen_.store(open, std::memory_order_relaxed); }

 private:
  void run();
  void readTerminal();
  void readWakeUps();
  void deliver(Key key, KeyRole role);

  int ttyFd_;
  int wakePipe_[2] = {-1, -1};
  KeyDecoder decoder_;
  KeyboardEvents& events_;
  TypeAhead typeAhead_;
  std::atomic<bool> lineOpen_{false};
  std::atomic<bool> running_{true};
  std::size_t enterAsLfBytes_ = 0;  // the reading thread's own once it runs
  std::thread thread_;
};

}  // namespace dmcal
