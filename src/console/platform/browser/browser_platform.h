// The platform in a browser page: the page's terminal is standard input and output, the screen
// and the keyboard, 80 x 25, in UTF-8; there is no printer.
#pragma once

#include <string>

#include "console/platform/keyboard/key_decoder.h"
#include "console/platform/keyboard/type_ahead.h"
#include "console/platform/platform.h"
#include "console/platform/screen/terminal_mirror.h"

namespace dmcal {

// Drawing collects in the grid until present() turns it into one frame of terminal bytes. Typed
// bytes stay with the page until takeTyped() decodes them into the type-ahead queue, which key
// checks, waits and flushes do; takeKey() itself pulls nothing in.
class BrowserPlatform : public Platform {
 public:
  BrowserPlatform();
  ~BrowserPlatform() override;
  BrowserPlatform(const BrowserPlatform&) = delete;
  BrowserPlatform& operator=(const BrowserPlatform&) = delete;

  bool stdinIsConsole() const override { return true; }
  bool stdoutIsConsole() const override { return true; }
  DeviceResult readStdinByte(std::uint8_t& byte) override;
  bool stdinReady() override { return true; }
  DeviceResult writeStdout(const std::uint8_t* bytes, std::size_t count) override;
  void writeStderr(const std::uint8_t* bytes, std::size_t count) override;
  ScreenGrid& screen() override { return grid_; }
  void present() override;
  // Sent with the next present(), so several calls before one frame ring once.
  void bell() override { bellPending_ = true; }
  bool keyAvailable() override;
  Key takeKey() override { return typeAhead_.take(); }
  WaitResult waitForKeyOrEvent() override;
  void waitForEvent() override;
  void flushKeys() override;
  // Takes effect for keys as takeTyped() delivers them, even those typed earlier.
  void setLineOpen(bool open) override { lineOpen_ = open; }
  DeviceResult writePrinter(std::uint8_t byte) override;
  void shortPause() override;
  DeviceResult flush() override;
  KeyboardEvents& events() override { return events_; }

 private:
  void takeTyped();
  // With `keys` false, typed keys are still queued, but only an event ends the wait.
  void waitFor(bool keys);

  // Must stay declared before typeAhead_, whose initializer uses it.
  KeyboardEvents events_;
  TypeAhead typeAhead_{events_};
  KeyDecoder decoder_;
  ScreenGrid grid_;
  TerminalMirror mirror_;
  std::string frame_;
  bool lineOpen_ = false;
  bool bellPending_ = false;
};

}  // namespace dmcal
