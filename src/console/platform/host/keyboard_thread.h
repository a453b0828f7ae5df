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
  // `ttyFd`: the terminal to read; `decoder`: how its bytes become keys.
  KeyboardThread(int ttyFd, KeyDecoder decoder, KeyboardEvents& events);
  ~KeyboardThread();
  KeyboardThread(const KeyboardThread&) = delete;
  KeyboardThread& operator=(const KeyboardThread&) = delete;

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
  std::thread thread_;
};

}  // namespace dmcal
