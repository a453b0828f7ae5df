#include "console/platform/host/terminfo_entry.h"

#include <string>
#include <string_view>
#include <utility>

#include "console/platform/screen/terminal_library.h"

namespace dmcal {

namespace {

namespace lib = terminal_library;

std::string stringCapability(const char* name) {
  const char* value = lib::stringCapability(name);
  // nullptr: absent; (char*)-1: not a string capability.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// tputs hands every byte to a callback that takes no user pointer. It writes here only while
// padBytes() runs, once per padding at start-up, before any other thread exists.
std::string* padSink = nullptr;

int collectPadByte(int c) {
  padSink->push_back(static_cast<char>(c));
  return c;
}

// What tputs sends for one $<...> at this terminal's speed: pad characters, or nothing where
// the terminal needs none (flow control, or a speed at which the delay rounds to no byte).
// A terminal without a pad character would have tputs sleep while the frame is still being
// built, which delays nothing that matters; its padding is left out.
std::string padBytes(const std::string& delay) {
  std::string bytes;
  if (lib::flagCapability("npc") > 0) return bytes;
  padSink = &bytes;
  lib::putPadded(delay.c_str(), collectPadByte);
  padSink = nullptr;
  return bytes;
}

void collectPadding(const std::string& capability, TerminalDescription& d) {
  for (std::size_t start = capability.find("$<"); start != std::string::npos;
       start = capability.find("$<", start + 2)) {
    const std::size_t end = capability.find('>', start);
    if (end == std::string::npos) return;
    std::string delay = capability.substr(start, end + 1 - start);
    bool known = false;
    for (const auto& entry : d.padding) known = known || entry.first == delay;
    if (!known) {
      std::string bytes = padBytes(delay);
      d.padding.emplace_back(std::move(delay), std::move(bytes));
    }
  }
}

TerminalDescription describe(const char* term) {
  TerminalDescription d;
  d.name = term;
  const std::pair<std::string TerminalDescription::*, const char*> kStrings[] = {
      {&TerminalDescription::cursorAddress, "cup"},
      {&TerminalDescription::cursorHome, "home"},
      {&TerminalDescription::columnAddress, "hpa"},
      {&TerminalDescription::up, "cuu"},
      {&TerminalDescription::down, "cud"},
      {&TerminalDescription::right, "cuf"},
      {&TerminalDescription::left, "cub"},
      {&TerminalDescription::upOne, "cuu1"},
      {&TerminalDescription::downOne, "cud1"},
      {&TerminalDescription::rightOne, "cuf1"},
      {&TerminalDescription::leftOne, "cub1"},
      {&TerminalDescription::carriageReturn, "cr"},
      {&TerminalDescription::scrollForward, "ind"},
      {&TerminalDescription::scrollRegion, "csr"},
      {&TerminalDescription::clearScreen, "clear"},
      {&TerminalDescription::clearToEndOfScreen, "ed"},
      {&TerminalDescription::clearToEndOfLine, "el"},
      {&TerminalDescription::attributesOff, "sgr0"},
      {&TerminalDescription::foreground, "setaf"},
      {&TerminalDescription::background, "setab"},
      {&TerminalDescription::bold, "bold"},
      {&TerminalDescription::blink, "blink"},
      {&TerminalDescription::cursorInvisible, "civis"},
      {&TerminalDescription::cursorNormal, "cnorm"},
      {&TerminalDescription::cursorVisible, "cvvis"},
      {&TerminalDescription::setCursorStyle, "Ss"},
      {&TerminalDescription::resetCursorStyle, "Se"},
      {&TerminalDescription::audibleBell, "bel"},
  };
  for (const auto& [field, name] : kStrings) {
    d.*field = stringCapability(name);
    collectPadding(d.*field, d);
  }
  // A printing terminal only writes on, whatever its entry says it can address.
  if (lib::flagCapability("hc") > 0) d.cursorAddress.clear();
  return d;
}

}  // namespace

TerminalEntry readTerminalEntry(const char* term, int fd) {
  TerminalEntry entry;
  int status = 0;
  if (term == nullptr || *term == '\0' || !lib::available() ||
      !lib::setUpTerminal(term, fd, &status) || status != 1) {
    entry.screen = TerminalDescription::xtermCompatible();
    return entry;
  }
  entry.screen = describe(term);
  for (std::string_view name : keyCapabilityNames()) {
    std::string bytes = stringCapability(std::string(name).c_str());
    if (bytes.size() > 1 && bytes[0] == '\x1b') {
      entry.keys.push_back(KeySequence{std::move(bytes), *keyOfCapability(name)});
    }
  }
  // Everything needed is copied out; the library keeps no terminal of ours.
  lib::releaseTerminal();
  return entry;
}

}  // namespace dmcal
