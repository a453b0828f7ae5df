#include "console/lifecycle/lifecycle.h"
#include "console/runtime.h"

namespace dmcal {
namespace {

enum class Event { none, echo, pause, brk };

// Takes the next request: echo first, then pause, then break. After one is taken the pending
// mark is set again so that the next take looks once more.
Event takeEvent(KeyboardEvents& events) {
  if (events.eventPending.exchange(0, std::memory_order_acquire) == 0) return Event::none;
  Event event = Event::none;
  if (events.echoRequest.exchange(0, std::memory_order_relaxed)) {
    event = Event::echo;
  } else if (events.pauseRequest.exchange(0, std::memory_order_relaxed)) {
    event = Event::pause;
  } else if (events.breakRequest.exchange(0, std::memory_order_relaxed)) {
    event = Event::brk;
  }
  if (event != Event::none) events.eventPending.store(1, std::memory_order_relaxed);
  return event;
}

}  // namespace

void pollKeyEvents() {
  Runtime& rt = runtime();
  KeyboardEvents& events = rt.platform->events();
  for (;;) {
    switch (takeEvent(events)) {
      case Event::echo:
        rt.printerEcho = !rt.printerEcho;
        continue;
      case Event::pause:
        rt.paused = !rt.paused;
        events.paused.store(rt.paused, std::memory_order_relaxed);
        continue;
      case Event::brk:
        rt.breakPending = true;
        rt.paused = false;
        events.paused.store(false, std::memory_order_relaxed);
        return;
      case Event::none:
        break;
    }
    if (!rt.paused) return;
    rt.platform->waitForEvent();
  }
}

void statementHook() {
  Runtime& rt = runtime();
  // The common case costs one load and one test: nothing was pressed.
  if (rt.platform->events().eventPending.load(std::memory_order_relaxed) != 0) pollKeyEvents();
  if (rt.breakPending) {
    rt.breakPending = false;
    stopOnBreak();
  }
}

}  // namespace dmcal
