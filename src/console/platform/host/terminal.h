// The one class that touches the terminal's settings: its size, raw mode, writing a frame.
// Everything above it (CellEncoder, TerminalMirror, KeyDecoder) is pure and tested without a
// terminal. The control sequences sent through it are listed in terminal_mirror.h;
// restoreFromSignal() sends the terminal's own "colours off, cursor shown" (setRestoreSequence),
// and the user's cursor shape once the run has changed it (setShapeRestore). The keyboard thread
// reads it; only the start-up question about the cursor (askCursorShape) reads before it.
#pragma once

#include <termios.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "posix/descriptor_io.h"

namespace dmcal {

class Terminal {
 public:
  struct Size {
    int rows = 25;
    int columns = 80;
    friend bool operator==(const Size&, const Size&) = default;
  };
  static constexpr int kMaxSide = 255;

  // The screen: standard output when it is a terminal, otherwise /dev/tty (opened here and
  // closed with the object), otherwise standard input when it is a terminal (one that is not the
  // session's: its keys are typed there and the screen is shown there); nullopt when there is
  // none.
  static std::optional<Terminal> openScreen();
  // A terminal on a descriptor that the caller keeps open; nullopt when it is no terminal.
  static std::optional<Terminal> onDescriptor(int fd);

  ~Terminal();
  Terminal(Terminal&& other) noexcept;
  Terminal& operator=(Terminal&& other) noexcept;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  int fd() const { return fd_; }

  // Returns once the run's process group is the terminal's foreground one, or at once where the
  // terminal is not the run's to take (no controlling terminal of this session). A run started in
  // the background waits here, not stopped, until the shell gives it the terminal: its settings
  // changed from the background would stop the run (SIGTTOU) or be pulled from under the shell.
  void waitForForeground() const;
  // The run's process group is the foreground one of the terminal on `fd`, or the terminal is
  // not one whose foreground the run could be out of.
  static bool inForeground(int fd);

  // TIOCGWINSZ, each side clamped to 1..255; 80 x 25 where the terminal reports nothing or 0.
  Size size() const;

  // Raw mode for the run; the destructor puts the saved settings back.
  class RawMode {
   public:
    ~RawMode();
    RawMode(RawMode&& other) noexcept;
    RawMode& operator=(RawMode&&) = delete;
    RawMode(const RawMode&) = delete;
    RawMode& operator=(const RawMode&) = delete;

    // Back to the saved settings while the program is stopped (Ctrl+Z), and raw again after.
    void suspend();
    bool resume();
    // Raw again after something else changed the settings (the shell, while the program was
    // stopped), whatever this object last did.
    bool reapply() { return apply(); }
    bool active() const { return active_; }
    // How many bytes already waited on the terminal when raw mode began: typed in its normal
    // mode, which turned each Enter (CR) into LF. 0 when that mode did not turn them.
    std::size_t enterAsLfBytes() const { return enterAsLfBytes_; }

   private:
    friend class Terminal;
    RawMode(int fd, const termios& saved, const termios& raw) : fd_(fd), saved_(saved), raw_(raw) {}
    bool apply();

    int fd_;
    termios saved_;
    termios raw_;
    bool active_ = false;
    std::size_t enterAsLfBytes_ = 0;
  };

  // nullopt (errno set) when the settings cannot be read or changed.
  std::optional<RawMode> enterRawMode();

  // Every byte, by the host I/O layer's policy: a break ends a wait for a terminal that takes
  // nothing (its output stopped by Ctrl+S at an outer terminal).
  posix::IoResult writeAll(std::string_view bytes);

  // Asks the terminal which cursor shape it shows (terminal_answers.h), if it takes the question
  // at once, and waits for its answers, at most a fifth of a second where none comes: the
  // shape's DECSCUSR number, nullopt where it did not say. Every byte read meanwhile (the answers,
  // keys typed before or while they came) is appended to `read`, for the keyboard to decode. In
  // raw mode only: otherwise the answers would be echoed, or held for a line.
  std::optional<int> askCursorShape(std::string& read);

  // This is the controlling terminal of the run's session. Standard input may be a terminal that
  // is not (setsid): its keys are the run's, but its signals go to another session's processes.
  bool controlsThisSession() const;

  // Async-signal-safe: puts back the settings saved when raw mode was entered and shows the
  // cursor, if raw mode is on. For handlers of fatal signals (SIGTERM, SIGHUP, faults). The
  // saved settings live in the one static of this module, written when raw mode starts, before
  // any handler can look at it, and only read by the handler.
  static void restoreFromSignal();
  // What restoreFromSignal() sends after the settings; given before raw mode is entered. One
  // that does not fit the handler's fixed room is left out.
  static void setRestoreSequence(std::string_view bytes);
  // What restoreFromSignal() sends after it once noteShapeChanged() is called: the user's cursor
  // shape. Given before the first frame; noteShapeChanged() before the frame that changes it.
  static void setShapeRestore(std::string_view bytes);
  static void noteShapeChanged();

 private:
  Terminal(int fd, bool owned) : fd_(fd), owned_(owned) {}

  int fd_ = -1;
  bool owned_ = false;
};

}  // namespace dmcal
