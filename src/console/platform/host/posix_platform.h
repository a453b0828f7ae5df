// host/: everything that touches the system (terminal fd and raw mode, signals, handles, printer,
// keyboard thread, grid dump) and the POSIX platform that joins it with screen/ and keyboard/.
//
// The platform on a POSIX system: standard handles, the controlling terminal as the screen and
// keyboard, the printer file.
#pragma once

#include <memory>
#include <string>

#include "console/platform/host/output_stream.h"
#include "console/platform/host/printer.h"
#include "console/platform/host/terminal.h"
#include "console/platform/platform.h"

namespace dmcal {

class SignalGuard;

class PosixPlatform : public Platform, private EraseWatcher {
 public:
  PosixPlatform();
  ~PosixPlatform() override;
  PosixPlatform(const PosixPlatform&) = delete;
  PosixPlatform& operator=(const PosixPlatform&) = delete;

  bool stdinIsConsole() const override { return stdinTty_; }
  bool stdoutIsConsole() const override { return stdoutTty_; }
  DeviceResult readStdinByte(std::uint8_t& byte) override;
  bool stdinReady() override;
  DeviceResult writeStdout(const std::uint8_t* bytes, std::size_t count) override;
  void writeStderr(const std::uint8_t* bytes, std::size_t count) override;
  ScreenGrid& screen() override { return grid_; }
  void present() override;
  void bell() override { bellPending_ = true; }
  bool keyAvailable() override;
  Key takeKey() override;
  WaitResult waitForKeyOrEvent() override;
  void waitForEvent() override;
  void flushKeys() override;
  void setLineOpen(bool open) override;
  DeviceResult writePrinter(std::uint8_t byte) override;
  void shortPause() override;
  DeviceResult flush() override;
  KeyboardEvents& events() override { return events_; }

 private:
  struct Display;  // the keyboard, and the terminal when one is the screen

  void beforeErase(int top, int bottom) override;
  bool gridVisible() const;  // a terminal shows the grid
  Terminal::Size screenSize() const;
  void waitFor(bool keys);
  [[noreturn]] void hangUp();

  // The break latch that every wait looks at: up before any signal handler, down after them all.
  struct BreakLatch {
    BreakLatch();
    ~BreakLatch();
    BreakLatch(const BreakLatch&) = delete;
    BreakLatch& operator=(const BreakLatch&) = delete;
  };

  bool stdinTty_;
  bool stdoutTty_;
  KeyboardEvents events_;
  BreakLatch latch_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<SignalGuard> breakOnly_;  // the signals of a run without a terminal
  ScreenGrid grid_;
  OutputStream out_;
  posix::WaitPolicy stdinPolicy_;  // a file on standard input is read without a wait first
  Printer printer_;
  bool bellPending_ = false;
};

}  // namespace dmcal
