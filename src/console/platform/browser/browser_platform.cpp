#include "console/platform/browser/browser_platform.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "console/platform/browser/page_terminal.h"
#include "console/platform/keyboard/keyboard_handler.h"

namespace dmcal {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
// The device-not-ready error of a printer that is not there, as on a host without one.
constexpr DeviceResult kDeviceTimeout = 24;

TerminalCharset pageCharset() {
  return TerminalCharset{CharsetFamily::utf8, "UTF-8"};
}

}  // namespace

BrowserPlatform::BrowserPlatform()
    : decoder_(pageCharset().family), grid_(kColumns, kRows), mirror_(CellEncoder(pageCharset())) {}

// Whatever ended the run, the cursor comes back in the terminal's own shape, below the last
// text, as at a shell's terminal.
BrowserPlatform::~BrowserPlatform() {
  grid_.cursorShape = CursorShape::terminalDefault;
  mirror_.lastFrame();
  present();
}

// Standard input is the terminal, which the line editor reads as keys: a read of it as a stream
// is never made; if it were, the terminal has no end to give, only keys.
DeviceResult BrowserPlatform::readStdinByte(std::uint8_t& byte) {
  byte = 0;
  return kEndOfInput;
}

// Standard output is the terminal: the console draws it into the grid and never writes it as a
// stream.
DeviceResult BrowserPlatform::writeStdout(const std::uint8_t*, std::size_t) {
  return 0;
}

void BrowserPlatform::writeStderr(const std::uint8_t* bytes, std::size_t count) {
  page_terminal::report(std::string_view(reinterpret_cast<const char*>(bytes), count));
}

void BrowserPlatform::present() {
  frame_.clear();
  mirror_.render(grid_, frame_);
  if (bellPending_ || typeAhead_.takeBell()) mirror_.codes().bell(frame_);
  bellPending_ = false;
  page_terminal::show(frame_);
}

// The keys typed while the program was yielding go through the decoder and the keyboard
// handler's table now, in the order they were typed, as the keyboard thread of a terminal takes
// them as they come.
void BrowserPlatform::takeTyped() {
  const std::string typed = page_terminal::takeTyped();
  const auto now = KeyDecoder::Clock::now();
  std::vector<Key> keys;
  if (typed.empty()) {
    decoder_.expire(now, keys);
  } else {
    decoder_.feed(typed, now, keys);
  }
  for (Key key : keys) {
    // A page has no job control: Ctrl+Z stops nothing and reaches no line.
    if (key.byte != kSuspendByte) typeAhead_.deliver(key, roleOf(key), lineOpen_);
  }
}

bool BrowserPlatform::keyAvailable() {
  takeTyped();
  return typeAhead_.available();
}

// A lone Esc, or a sequence cut short, is resolved once its time is up.
void BrowserPlatform::waitFor(bool keys) {
  for (;;) {
    present();
    takeTyped();
    if ((keys && typeAhead_.available()) || events_.eventPending.load() != 0) return;
    int limit = -1;
    if (const auto deadline = decoder_.deadline()) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(*deadline - KeyDecoder::Clock::now());
      limit = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    page_terminal::waitForTyping(limit);
  }
}

WaitResult BrowserPlatform::waitForKeyOrEvent() {
  waitFor(true);
  return typeAhead_.available() ? WaitResult::key : WaitResult::event;
}

// Only a pause waits here.
void BrowserPlatform::waitForEvent() {
  page_terminal::held(true);
  waitFor(false);
  page_terminal::held(false);
}

void BrowserPlatform::flushKeys() {
  takeTyped();
  typeAhead_.clear();
}

DeviceResult BrowserPlatform::writePrinter(std::uint8_t) {
  return kDeviceTimeout;
}

void BrowserPlatform::shortPause() {
  present();
  page_terminal::pause(kShortPauseMilliseconds);
}

DeviceResult BrowserPlatform::flush() {
  present();
  return 0;
}

}  // namespace dmcal
