// The host services the console run-time calls: the screen's cell grid, the keyboard, the
// standard handles, the printer. The console reaches the host only through this interface; the
// POSIX terminal implementation and the in-memory one for tests both provide it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/platform/keyboard/keyboard_handler.h"
#include "console/platform/keyboard/pc_key.h"
#include "console/platform/screen/screen_grid.h"

namespace dmcal {

// Result of writing to a device: 0, or the run-time error number the failure maps to.
using DeviceResult = std::uint8_t;
// Standard output is a pipe whose reader has gone.
inline constexpr DeviceResult kPipeClosed = 0xFF;
// A break (Ctrl+C, or the interrupt signal) ended the wait of a read or write: the run stops on it.
inline constexpr DeviceResult kBroken = 0xFE;
// A read of standard input found its end.
inline constexpr DeviceResult kEndOfInput = 0xFD;

// What a key wait found.
enum class WaitResult : std::uint8_t { key, event };

class Platform {
 public:
  virtual ~Platform() = default;

  // Standard handles.
  virtual bool stdinIsConsole() const = 0;
  virtual bool stdoutIsConsole() const = 0;
  // One byte of standard input: 0, kEndOfInput (a read of 0 bytes, and only that), kBroken, or
  // the device error of a failed read.
  virtual DeviceResult readStdinByte(std::uint8_t& byte) = 0;
  // True when a read of standard input would not wait: a byte, or the end of input, is there.
  virtual bool stdinReady() = 0;
  // Standard output as a byte stream, which may keep the bytes until flush(). Returns 0, or the
  // device error of a failed write (61 no space, 57 any other, kPipeClosed when the reader has
  // gone), or kBroken. Reads and writes wait on a handle that answers "try again", and a break
  // ends their wait. Each shows the screen first when it is about to block.
  virtual DeviceResult writeStdout(const std::uint8_t* bytes, std::size_t count) = 0;
  // Standard error, for the one report that cannot go to a failed standard output.
  virtual void writeStderr(const std::uint8_t* bytes, std::size_t count) = 0;

  // The screen. The grid exists even when no terminal shows it.
  virtual ScreenGrid& screen() = 0;
  // Brings the visible terminal up to date with the grid; called before every wait and at exit.
  virtual void present() = 0;
  // Sounds the terminal's bell at the next present.
  virtual void bell() = 0;

  // Keyboard (only when standard input or the screen is a terminal).
  virtual bool keyAvailable() = 0;
  virtual Key takeKey() = 0;  // precondition: keyAvailable()
  // Blocks until a key or a keyboard event arrives; presents the screen first.
  virtual WaitResult waitForKeyOrEvent() = 0;
  // Blocks until a keyboard event arrives (a pause holds the run here).
  virtual void waitForEvent() = 0;
  virtual void flushKeys() = 0;
  // The line editor tells the keyboard whether a line is open, so that the break key reaches it as
  // its Ctrl+C byte rather than as a break event.
  virtual void setLineOpen(bool open) = 0;

  // Printer: one byte; 0, kBroken, or the mapped device error number (24 when the printer has
  // taken nothing for a while).
  virtual DeviceResult writePrinter(std::uint8_t byte) = 0;

  // A short pause before the final key wait, of kShortPauseMilliseconds.
  virtual void shortPause() = 0;
  static constexpr int kShortPauseMilliseconds = 200;

  // Everything output so far reaches its device (screen presented, then the stream's bytes
  // written). The console calls it at every statement end that left stream bytes behind.
  virtual DeviceResult flush() = 0;

  virtual KeyboardEvents& events() = 0;
};

}  // namespace dmcal
