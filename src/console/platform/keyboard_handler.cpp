#include "console/platform/keyboard_handler.h"

namespace dmcal {
namespace {

constexpr std::uint8_t kCtrlC = 0x03;
constexpr std::uint8_t kCtrlP = 0x10;
constexpr std::uint8_t kCtrlS = 0x13;
// The Pause key as a terminal reports it (decoded to this scan code).
constexpr std::uint8_t kPauseScan = 0xF2;

HandledKey discard() {
  return HandledKey{};
}
HandledKey pass(Key key) {
  return HandledKey{true, key};
}

}  // namespace

KeyRole roleOf(Key key) {
  if (key.byte == kCtrlP) return KeyRole::echo;
  if (key.byte == kCtrlS || (!key.hasByte() && key.scan == kPauseScan)) return KeyRole::pause;
  if (!key.hasByte() && key.scan == scan::ins) return KeyRole::lock;
  return KeyRole::ordinary;
}

HandledKey handleKey(KeyboardEvents& events, KeyRole role, Key key, bool lineOpen) {
  const bool paused = events.paused.load(std::memory_order_relaxed);
  switch (role) {
    case KeyRole::echo:
      events.request(events.echoRequest);
      // The echo key goes on down the table: it resumes a pause, and otherwise reaches the key
      // buffer as Ctrl+PrtSc.
      if (paused) break;
      return pass(Key::extended(scan::ctrlPrtSc));
    case KeyRole::pause:
      if (!paused) events.request(events.pauseRequest);
      return discard();
    case KeyRole::interrupt:
      if (paused) {
        events.request(events.pauseRequest);
        return discard();
      }
      if (lineOpen) return pass(Key::character(kCtrlC));
      events.request(events.breakRequest);
      return discard();
    case KeyRole::lock:
      if (paused) return discard();
      return pass(key);
    case KeyRole::ordinary:
      if (!paused) return pass(key);
      break;
  }
  events.request(events.pauseRequest);
  return discard();
}

}  // namespace dmcal
