// Which PC key a decoded terminal key is. The terminal names a key and its modifiers; the PC
// gives each combination one code, choosing as its keyboard handler does: Alt before Ctrl
// before Shift, so Ctrl+Shift+F1 is Ctrl+F1 and Alt+Ctrl+Left is Alt+Left. Shift alone leaves
// the grey keys (arrows, Home, End, PgUp, PgDn, Ins, Del) as they are, as on the PC. Every
// combination has a code: the keys the line editor has no use for are dropped there.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/platform/keyboard/pc_key.h"

namespace dmcal {

enum class NamedKey : std::uint8_t {
  up,
  down,
  left,
  right,
  home,
  end,
  ins,
  del,
  pgUp,
  pgDn,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
};

struct Modifiers {
  bool shift = false;
  bool alt = false;  // Meta counts as Alt
  bool ctrl = false;

  // From the xterm modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
  static Modifiers fromParameter(int parameter);
};

Key pcKey(NamedKey key, Modifiers modifiers);

// Alt with a letter (either case), a digit, '-' or '='; nullopt for any other character.
std::optional<Key> altKey(std::uint8_t character);

// A character key with modifiers as the extended keyboard reports give it (the code of an
// ASCII character); nullopt when the PC has nothing for it.
std::optional<Key> modifiedCharacter(std::uint32_t code, Modifiers modifiers);

// A key as the terminal's terminfo entry says the terminal sends it.
struct KeySequence {
  std::string bytes;
  Key key;
};

// The key capabilities of a terminfo entry that the keyboard takes (kcuu1, khome, kf1, ...).
std::span<const std::string_view> keyCapabilityNames();
// The PC key of one of them, unmodified; nullopt for any other name.
std::optional<Key> keyOfCapability(std::string_view name);

}  // namespace dmcal
