#include "console/platform/browser/page_terminal.h"

#include <emscripten.h>

// The page gives the module (see web/console/console.js): `terminalShow(bytes)`, `typed` (an
// array of UTF-8 bytes the page appends to), `typingArrived(milliseconds)` (a promise that
// settles when `typed` has bytes or the time is up), `terminalHeld(paused)` and
// `terminalReport(text)`.
EM_JS(void, dmcal_terminal_show, (const char* bytes, std::size_t size),
      { Module.terminalShow(HEAPU8.slice(bytes, bytes + size)); });
EM_JS(std::size_t, dmcal_terminal_take, (char* into, std::size_t size), {
  const taken = Module.typed.splice(0, size);
  HEAPU8.set(taken, into);
  return taken.length;
});
EM_JS(int, dmcal_terminal_typed, (), { return Module.typed.length; });
EM_ASYNC_JS(void, dmcal_terminal_wait, (int milliseconds),
            { await Module.typingArrived(milliseconds); });
EM_JS(void, dmcal_terminal_held, (int paused), { Module.terminalHeld(Boolean(paused)); });
EM_JS(void, dmcal_terminal_report, (const char* bytes, std::size_t size),
      { Module.terminalReport(UTF8ToString(bytes, size)); });

namespace dmcal::page_terminal {

void show(std::string_view bytes) {
  if (!bytes.empty()) dmcal_terminal_show(bytes.data(), bytes.size());
}

std::string takeTyped() {
  std::string typed(static_cast<std::size_t>(dmcal_terminal_typed()), '\0');
  typed.resize(dmcal_terminal_take(typed.data(), typed.size()));
  return typed;
}

void waitForTyping(int milliseconds) {
  dmcal_terminal_wait(milliseconds);
}

void held(bool paused) {
  dmcal_terminal_held(paused ? 1 : 0);
}

void pause(int milliseconds) {
  emscripten_sleep(static_cast<unsigned>(milliseconds));
}

void report(std::string_view bytes) {
  dmcal_terminal_report(bytes.data(), bytes.size());
}

}  // namespace dmcal::page_terminal
