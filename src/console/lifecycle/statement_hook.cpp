#include "console/errors/errors.h"
#include "console/errors/module_header.h"
#include "console/lifecycle/lifecycle.h"
#include "console/output/stream_writer.h"
#include "console/runtime.h"

namespace dmcal {
namespace {

enum class Event { none, echo, pause, brk };

// Takes the next request: echo first, then pause, then break. After one is taken the pending
// mark is set again so that the next take looks once more; when none is set the mark stays clear.
Event takeEvent(KeyboardEvents& events) {
  if (events.eventPending.exchange(0, std::memory_order_acquire) == 0) return Event::none;
  Event event = Event::none;
  if (events.echoRequest.exchange(0, std::memory_order_relaxed) != 0) {
    event = Event::echo;
  } else if (events.pauseRequest.exchange(0, std::memory_order_relaxed) != 0) {
    event = Event::pause;
  } else if (events.breakRequest.exchange(0, std::memory_order_relaxed) != 0) {
    event = Event::brk;
  }
  if (event != Event::none) events.eventPending.store(1, std::memory_order_relaxed);
  return event;
}

// The pause is the keyboard side's (KeyboardEvents::paused): a request only says it changed.
void takePause(Runtime& rt, KeyboardEvents& events) {
  rt.paused = events.paused.load(std::memory_order_acquire);
}

// A break resumes: the run stops at once, and its last key wait must not take a key as a resume.
void endPause(Runtime& rt, KeyboardEvents& events) {
  rt.paused = false;
  events.paused.store(false, std::memory_order_release);
}

// The module asks for the poll at every statement start (bit 0 of its option word).
bool pollsAtStatements(const Runtime& rt) {
  return (rt.module->moduleFlags & kPollEventsFlag) != 0;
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
        takePause(rt, events);
        continue;
      case Event::brk:
        rt.breakPending = true;
        endPause(rt, events);
        return;
      case Event::none:
        break;
    }
    if (!rt.paused) return;
    // Held here until the keyboard resumes or breaks; the output is brought up to date first.
    settleStream();
    rt.platform->waitForEvent();
  }
}

void takeStatementEvents() {
  Runtime& rt = runtime();
  // What the statement before wrote is out before this one starts (a failure names that one).
  settleStream();
  // The keyboard side sets the pending mark with every request.
  if (rt.events->eventPending.load(std::memory_order_relaxed) != 0 && pollsAtStatements(rt)) {
    pollKeyEvents();
  }
  if (rt.breakPending) {
    rt.breakPending = false;
    stopOnBreak();
  }
}

}  // namespace dmcal
