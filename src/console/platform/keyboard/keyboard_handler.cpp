// The table is tried from the top, as on the PC; "paused" is the pause in force when the key
// arrives.
//
//   echo       any time   echo request, then on down the table (so it resumes a pause, and
//                         otherwise reaches the key buffer as Ctrl+PrtSc, where the line editor
//                         rings the bell for it)
//   pause      not paused pause request (paused from here on); discarded
//   pause      paused     discarded, no request (a second pause key does nothing)
//   interrupt  paused     pause request (a break resumes, it does not stop); discarded
//   interrupt  line open  passed on as Ctrl+C, no request
//   interrupt  otherwise  break request; discarded
//   lock       paused     discarded, no request
//   any other  paused     pause request (resumes: not paused from here on); discarded
//   any key    otherwise  passed on unchanged
#include "console/platform/keyboard/keyboard_handler.h"

namespace dmcal {
namespace {

constexpr std::uint8_t kCtrlC = 0x03;
constexpr std::uint8_t kCtrlP = 0x10;
constexpr std::uint8_t kCtrlS = 0x13;

HandledKey discard() {
  return HandledKey{};
}
HandledKey pass(Key key) {
  return HandledKey{true, key};
}
// The pause changes at once, on the keyboard side; the request wakes the program's thread to it.
void setPause(KeyboardEvents& events, bool paused) {
  events.paused.store(paused, std::memory_order_release);
  events.request(events.pauseRequest);
}
HandledKey resume(KeyboardEvents& events) {
  setPause(events, false);
  return discard();
}

}  // namespace

KeyRole roleOf(Key key) {
  if (key.byte == kCtrlP) return KeyRole::echo;
  if (key.byte == kCtrlS || (!key.hasByte() && key.scan == kPauseKeyScan)) return KeyRole::pause;
  if (!key.hasByte() && key.scan == scan::ins) return KeyRole::lock;
  if (key.byte == kCtrlC) return KeyRole::interrupt;
  return KeyRole::ordinary;
}

HandledKey handleKey(KeyboardEvents& events, KeyRole role, Key key, bool lineOpen) {
  const bool paused = events.paused.load(std::memory_order_acquire);
  switch (role) {
    case KeyRole::echo:
      events.request(events.echoRequest);
      return paused ? resume(events) : pass(Key::extended(scan::ctrlPrtSc));
    case KeyRole::pause:
      if (!paused) setPause(events, true);
      return discard();
    case KeyRole::interrupt:
      if (paused) return resume(events);
      if (lineOpen) return pass(Key::character(kCtrlC));
      events.request(events.breakRequest);
      return discard();
    case KeyRole::lock:
      return paused ? discard() : pass(key);
    case KeyRole::ordinary:
      return paused ? resume(events) : pass(key);
  }
  return pass(key);
}

}  // namespace dmcal
