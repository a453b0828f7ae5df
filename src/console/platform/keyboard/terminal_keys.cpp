/*
 * Turns what a terminal reports about a key into the one PC key it stands for, by three routes: a
 * terminfo capability name, a named key with modifiers, or a character code with modifiers. A
 * capability's place in its table doubles as its NamedKey value, so most names end in pcKey, the
 * lookup the named keys use. A character typed with Alt goes on to altKey, which works out the
 * scan code from the character's place on the keyboard. Nothing is remembered between calls, and
 * an empty optional means that no PC key fits.
 */
#include "console/platform/keyboard/terminal_keys.h"

#include <array>
#include <string_view>

namespace dmcal {

namespace {

// One scan code per modifier choice. pcKey picks a single column, so combinations such as
// Ctrl+Shift need no column of their own.
struct Codes {
  std::uint8_t plain, shift, ctrl, alt;
};

// Indexed by NamedKey.
constexpr std::array<Codes, 22> kCodes = {{
    {scan::up, scan::up, scan::ctrlUp, scan::altUp},
    {scan::down, scan::down, scan::ctrlDown, scan::altDown},
    {scan::left, scan::left, scan::ctrlLeft, scan::altLeft},
    {scan::right, scan::right, scan::ctrlRight, scan::altRight},
    {scan::home, scan::home, scan::ctrlHome, scan::altHome},
    {scan::end, scan::end, scan::ctrlEnd, scan::altEnd},
    {scan::ins, scan::ins, scan::ctrlIns, scan::altIns},
    {scan::del, scan::del, scan::ctrlDel, scan::altDel},
    {scan::pgUp, scan::pgUp, scan::ctrlPgUp, scan::altPgUp},
    {scan::pgDn, scan::pgDn, scan::ctrlPgDn, scan::altPgDn},
    {scan::f1 + 0, scan::shiftF1 + 0, scan::ctrlF1 + 0, scan::altF1 + 0},
    {scan::f1 + 1, scan::shiftF1 + 1, scan::ctrlF1 + 1, scan::altF1 + 1},
    {scan::f1 + 2, scan::shiftF1 + 2, scan::ctrlF1 + 2, scan::altF1 + 2},
    {scan::f1 + 3, scan::shiftF1 + 3, scan::ctrlF1 + 3, scan::altF1 + 3},
    {scan::f1 + 4, scan::shiftF1 + 4, scan::ctrlF1 + 4, scan::altF1 + 4},
    {scan::f1 + 5, scan::shiftF1 + 5, scan::ctrlF1 + 5, scan::altF1 + 5},
    {scan::f1 + 6, scan::shiftF1 + 6, scan::ctrlF1 + 6, scan::altF1 + 6},
    {scan::f1 + 7, scan::shiftF1 + 7, scan::ctrlF1 + 7, scan::altF1 + 7},
    {scan::f1 + 8, scan::shiftF1 + 8, scan::ctrlF1 + 8, scan::altF1 + 8},
    {scan::f1 + 9, scan::shiftF1 + 9, scan::ctrlF1 + 9, scan::altF1 + 9},
    {scan::f11, scan::shiftF11, scan::ctrlF11, scan::altF11},
    {scan::f12, scan::shiftF12, scan::ctrlF12, scan::altF12},
}};

// Key capabilities by terminfo name: first those of the named keys, in NamedKey's order, then
// Shift+Tab and the keypad's Enter.
constexpr std::array<std::string_view, 24> kKeyCapabilityNames = {
    "kcuu1", "kcud1", "kcub1", "kcuf1", "khome", "kend", "kich1", "kdch1",
    "kpp",   "knp",   "kf1",   "kf2",   "kf3",   "kf4",  "kf5",   "kf6",
    "kf7",   "kf8",   "kf9",   "kf10",  "kf11",  "kf12", "kcbt",  "kent",
};
// Capability names below this index are NamedKey values by position; keyOfCapability handles the
// rest by name, so a new named key must go before them in both tables.
constexpr std::size_t kNamedKeyCount = kCodes.size();

// Alt+letter codes follow the keyboard's rows, not the alphabet.
constexpr std::string_view kTopRow = "QWERTYUIOP";
constexpr std::string_view kMiddleRow = "ASDFGHJKL";
constexpr std::string_view kBottomRow = "ZXCVBNM";

}  // namespace

std::span<const std::string_view> keyCapabilityNames() {
  return kKeyCapabilityNames;
}

std::optional<Key> keyOfCapability(std::string_view name) {
  for (std::size_t i = 0; i < kKeyCapabilityNames.size(); ++i) {
    if (kKeyCapabilityNames[i] != name) continue;
    // "kf1" is at index 10, which is NamedKey::f1; reordering either list alone would silently
    // give wrong keys.
    if (i < kNamedKeyCount) return pcKey(static_cast<NamedKey>(i), Modifiers{});
    return name == "kcbt" ? Key::extended(scan::shiftTab) : Key::character(0x0D);
  }
  return std::nullopt;
}

Modifiers Modifiers::fromParameter(int parameter) {
  // The parameter is one more than the modifier bits: 6 gives 5, Shift and Ctrl. Values of 1 or
  // less mean no modifiers.
  const int bits = parameter > 1 ? parameter - 1 : 0;
  Modifiers m;
  m.shift = (bits & 1) != 0;
  m.alt = (bits & (2 | 8)) != 0;
  m.ctrl = (bits & 4) != 0;
  return m;
}

Key pcKey(NamedKey key, Modifiers m) {
  const Codes& codes = kCodes[static_cast<std::size_t>(key)];
  if (m.alt) return Key::extended(codes.alt);
  if (m.ctrl) return Key::extended(codes.ctrl);
  if (m.shift) return Key::extended(codes.shift);
  return Key::extended(codes.plain);
}

std::optional<Key> altKey(std::uint8_t c) {
  // The row strings hold capitals only, so a small letter is folded before the search.
  if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
  for (auto [row, first] : {std::pair{kTopRow, scan::altQ}, std::pair{kMiddleRow, scan::altA},
                            std::pair{kBottomRow, scan::altZ}}) {
    // The offset in the row is added to the row's first code: 'E' is at 2 in the top row, so hex
    // 10 + 2 gives 12.
    const std::size_t at = row.find(static_cast<char>(c));
    if (at != std::string_view::npos) {
      return Key::extended(static_cast<std::uint8_t>(first + at));
    }
  }
  if (c >= '1' && c <= '9') return Key::extended(static_cast<std::uint8_t>(scan::alt1 + c - '1'));
  // On the PC 0 follows 9, so it takes the tenth code, hex 81, not the one before '1'.
  if (c == '0') return Key::extended(static_cast<std::uint8_t>(scan::alt1 + 9));
  if (c == '-') return Key::extended(scan::altMinus);
  if (c == '=') return Key::extended(scan::altEquals);
  return std::nullopt;
}

std::optional<Key> modifiedCharacter(std::uint32_t code, Modifiers m) {
  // These codes lie outside the printable range tested below, so they must be settled first. Alt
  // has no effect on them.
  switch (code) {
    case 0x08:
    case 0x7F:  // Backspace; Ctrl+Backspace is the PC's 7F
      return Key::character(m.ctrl ? 0x7F : 0x08);
    case 0x09:
      return m.shift ? Key::extended(scan::shiftTab) : Key::character(0x09);
    case 0x0D:
      return Key::character(m.ctrl ? 0x0A : 0x0D);  // Ctrl+Enter is 0A
    case 0x1B:
      return Key::character(0x1B);
  }
  if (code < 0x20 || code > 0x7E) return std::nullopt;
  const auto c = static_cast<std::uint8_t>(code);
  if (m.alt) return altKey(c);
  if (m.ctrl) {
    // Masking '@' as below would give byte 0, which in a Key means "no byte", so this key needs a
    // scan code.
    if (c == '2' || c == '@') return Key::extended(scan::ctrl2);
    if (c == ' ') return Key::character(' ');
    if (c == '6') return Key::character(0x1E);
    if (c == '-') return Key::character(0x1F);
    // The low five bits give the control byte for either case: 'C' (43) and 'c' (63) both become
    // 03.
    if ((c >= '@' && c <= '_') || (c >= 'a' && c <= 'z')) return Key::character(c & 0x1F);
    return std::nullopt;
  }
  return Key::character(c);
}

}  // namespace dmcal
