#include "support/memory_platform.h"

// The one reach into host/: a test may hand the in-memory platform a real printer file, so that
// the printer's failures are met exactly as a run meets them.
#include "console/platform/host/printer.h"

namespace dmcal {

void MemoryPlatform::type(std::string_view bytes) {
  for (char c : bytes) {
    const Key key = Key::character(static_cast<std::uint8_t>(c));
    press(key, roleOf(key));
  }
}

void MemoryPlatform::press(Key key, KeyRole role) {
  script_.push_back(Press{key, role});
}

void MemoryPlatform::pauseTyping() {
  script_.push_back(Press{Key{}, KeyRole::ordinary, true});
}

void MemoryPlatform::strike(Key key, KeyRole role) {
  handle(key, role);
}

DeviceResult MemoryPlatform::readStdinByte(std::uint8_t& byte) {
  if (stdinPosition_ >= stdinBytes.size()) return stdinEnding;
  byte = static_cast<std::uint8_t>(stdinBytes[stdinPosition_++]);
  return 0;
}

DeviceResult MemoryPlatform::writeStdout(const std::uint8_t* bytes, std::size_t count) {
  if (stdoutFailure != 0) return stdoutFailure;
  stdoutBytes.append(reinterpret_cast<const char*>(bytes), count);
  return 0;
}

void MemoryPlatform::writeStderr(const std::uint8_t* bytes, std::size_t count) {
  stderrBytes.append(reinterpret_cast<const char*>(bytes), count);
}

DeviceResult MemoryPlatform::writePrinter(std::uint8_t byte) {
  if (printer != nullptr) return printer->write(byte);
  if (printerFailure != 0) return printerFailure;
  printerBytes += static_cast<char>(byte);
  return 0;
}

void MemoryPlatform::handle(Key key, KeyRole role) {
  const HandledKey handled = handleKey(events_, role, key, lineOpen_);
  if (handled.passOn) buffer_.push_back(handled.key);
}

bool MemoryPlatform::deliverNext(bool waiting) {
  while (!script_.empty() && script_.front().typingPause) {
    if (!waiting) return false;
    script_.pop_front();
  }
  if (script_.empty()) return false;
  const Press press = script_.front();
  script_.pop_front();
  handle(press.key, press.role);
  return true;
}

// Keys typed ahead count as already in the buffer, as they would be on a real keyboard; the
// handler sees them in order, so an event among them stops the look.
bool MemoryPlatform::keyAvailable() {
  while (buffer_.empty() && events_.eventPending.load(std::memory_order_relaxed) == 0) {
    if (!deliverNext(false)) break;
  }
  return !buffer_.empty();
}

Key MemoryPlatform::takeKey() {
  const Key key = buffer_.front();
  buffer_.pop_front();
  return key;
}

WaitResult MemoryPlatform::waitForKeyOrEvent() {
  for (;;) {
    if (!buffer_.empty()) return WaitResult::key;
    if (events_.eventPending.load(std::memory_order_relaxed) != 0) return WaitResult::event;
    if (!deliverNext(true)) throw ScriptExhausted();
  }
}

void MemoryPlatform::waitForEvent() {
  while (events_.eventPending.load(std::memory_order_relaxed) == 0) {
    if (!deliverNext(true)) throw ScriptExhausted();
  }
}

void MemoryPlatform::flushKeys() {
  while (deliverNext(false)) {
  }
  buffer_.clear();
}

}  // namespace dmcal
