// The keyboard handler: a thread that reads the terminal, decodes its bytes into PC keys, applies
// the event table (break, pause, echo) and queues the other keys for the line editor. It also
// takes the notes that signal handlers leave, and raises the break latch that every wait of the
// program's thread looks at.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "console/platform/host/signals.h"
#include "console/platform/keyboard/key_decoder.h"
#include "console/platform/keyboard/keyboard_handler.h"
#include "console/platform/keyboard/type_ahead.h"
#include "posix/threads.h"
#include "posix/wake_pipe.h"

namespace dmcal {

class KeyboardThread {
 public:
  struct Source {
    int fd = -1;              // the terminal to read; -1: none, only the signals' notes
    bool ctrlZIsKey = false;  // a terminal not of this session: Ctrl+Z reaches us as its byte
  };
  // `decoder`: how the terminal's bytes become keys. Nothing is read before start(). Without a
  // wake-up pipe (no descriptors left) the thread still runs, looking at its notes a few times a
  // second.
  KeyboardThread(Source terminal, KeyDecoder decoder, KeyboardEvents& events);
  ~KeyboardThread();
  KeyboardThread(const KeyboardThread&) = delete;
  KeyboardThread& operator=(const KeyboardThread&) = delete;

  // Starts reading. The first `enterAsLfBytes` bytes of the terminal were typed in its normal
  // mode, which turned each Enter into LF: there LF is read as the Enter it was. `alreadyRead`:
  // the terminal's first bytes, read before the thread (Terminal::askCursorShape), taken first.
  // Throws std::system_error where the thread cannot be made (a process limit): a run at a
  // terminal without its keyboard would never see a key.
  void start(std::size_t enterAsLfBytes = 0, std::string alreadyRead = {});

  // Where signal handlers leave their notes.
  SignalNotes& notes() { return notes_; }
  TypeAhead& typeAhead() { return typeAhead_; }
  void setLineOpen(bool open) { lineOpen_.store(open, std::memory_order_relaxed); }

 private:
  static void run(void* self);
  void read();
  void hangUp();
  void readTerminal(short revents);
  void take(std::uint8_t* bytes, std::size_t count);
  void takeNotes();
  void deliver(Key key, KeyRole role);
  int timeout(bool reading) const;

  Source terminal_;
  posix::WakePipe wakePipe_;
  SignalNotes notes_;
  KeyDecoder decoder_;
  KeyboardEvents& events_;
  TypeAhead typeAhead_;
  std::atomic<bool> lineOpen_{false};
  std::atomic<bool> running_{true};
  std::size_t enterAsLfBytes_ = 0;  // the reading thread's own once it runs
  std::string alreadyRead_;         // likewise
  posix::Thread thread_;
};

}  // namespace dmcal
