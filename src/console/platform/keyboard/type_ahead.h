// The key buffer between the keyboard thread and the program's thread: decoded keys in the order
// they were typed, bounded so that a flood of input cannot grow memory.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>

#include "console/platform/keyboard/keyboard_handler.h"
#include "console/platform/keyboard/pc_key.h"

namespace dmcal {

// What woke a wait.
enum class Wake : std::uint8_t { key, event, redraw, hangUp };

class TypeAhead {
 public:
  // Keys beyond this are dropped (and the bell sounds), as a full PC key buffer does.
  static constexpr std::size_t kLimit = 1024;

  explicit TypeAhead(KeyboardEvents& events) : events_(events) {}

  // Keyboard side.
  // A typed key through the keyboard handler's table (`lineOpen`: a line or the final key is
  // being read): the request it raises is noted, the key it passes on queued.
  void deliver(Key key, KeyRole role, bool lineOpen);
  // False when the buffer is full and the key was dropped.
  bool push(Key key);
  void notifyEvent();  // a request flag was set
  void requestRedraw();
  void ringBell();  // the program refused something the user asked of the terminal
  void hangUp();

  // Program side.
  bool available();
  Key take();
  void clear();
  // Blocks until a key (when `keys`), a keyboard event, a redraw request or a hang-up.
  Wake wait(bool keys);
  // A key was dropped on a full buffer, or ringBell() was called, since the last take.
  bool takeBell();

 private:
  bool ready(bool keys) const;

  KeyboardEvents& events_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Key> keys_;
  bool redraw_ = false;
  bool hungUp_ = false;
  bool bell_ = false;
};

}  // namespace dmcal
