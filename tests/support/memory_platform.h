// A platform with no terminal behind it: a cell grid, a scripted keyboard, captured standard
// output and printer. Unit tests drive the console through it.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>

#include "console/platform/keyboard/keyboard_handler.h"
#include "console/platform/platform.h"

namespace dmcal {

class Printer;

// The script ran out while the program waited for a key.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

class MemoryPlatform : public Platform {
 public:
  MemoryPlatform(int width = 80, int height = 25) : grid_(width, height) {}

  // Set-up by the test.
  bool consoleIn = true;
  bool consoleOut = true;
  std::string stdinBytes;
  // What a read past stdinBytes gives: the end of input, a break, or a device error.
  DeviceResult stdinEnding = kEndOfInput;
  std::string stdoutBytes;
  std::string stderrBytes;
  std::string printerBytes;
  DeviceResult printerFailure = 0;  // error to report on the next printer write
  DeviceResult stdoutFailure = 0;   // error to report on the next stdout write
  Printer* printer = nullptr;       // when set, printer bytes go to it instead
  int bells = 0;

  // Keys as the terminal delivers them, in script order; each goes through the keyboard handler
  // when it is taken. The keys scripted so far count as typed ahead: they are in the key buffer
  // whenever the program looks, and a flush discards them.
  void type(std::string_view bytes);
  void press(Key key, KeyRole role = KeyRole::ordinary);
  void pressInterrupt() { press(Key{}, KeyRole::interrupt); }
  // The keys scripted after this are typed only once the program waits for one (a flush does not
  // reach them).
  void pauseTyping();
  // A key handled at once, as if pressed while the program runs between two waits.
  void strike(Key key, KeyRole role);
  void strikeInterrupt() { strike(Key{}, KeyRole::interrupt); }

  // Scripted keys not yet taken by the handler.
  std::size_t scriptLeft() const { return script_.size(); }

  bool stdinIsConsole() const override { return consoleIn; }
  bool stdoutIsConsole() const override { return consoleOut; }
  DeviceResult readStdinByte(std::uint8_t& byte) override;
  bool stdinReady() override { return true; }
  DeviceResult writeStdout(const std::uint8_t* bytes, std::size_t count) override;
  void writeStderr(const std::uint8_t* bytes, std::size_t count) override;
  ScreenGrid& screen() override { return grid_; }
  void present() override {}
  void bell() override { ++bells; }
  bool keyAvailable() override;
  Key takeKey() override;
  WaitResult waitForKeyOrEvent() override;
  void waitForEvent() override;
  void flushKeys() override;
  void setLineOpen(bool open) override { lineOpen_ = open; }
  DeviceResult writePrinter(std::uint8_t byte) override;
  void shortPause() override {}
  DeviceResult flush() override { return 0; }
  KeyboardEvents& events() override { return events_; }

 private:
  struct Press {
    Key key;
    KeyRole role;
    bool typingPause = false;
  };
  // Delivers the next scripted press through the handler; false when the script is done or,
  // unless `waiting`, when it has reached a pause in the typing.
  bool deliverNext(bool waiting);
  void handle(Key key, KeyRole role);

  ScreenGrid grid_;
  KeyboardEvents events_;
  std::deque<Press> script_;
  std::deque<Key> buffer_;
  std::size_t stdinPosition_ = 0;
  bool lineOpen_ = false;
};

}  // namespace dmcal
