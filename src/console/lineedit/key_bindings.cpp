#include "console/lineedit/key_bindings.h"

#include <array>

namespace dmcal {
namespace {

enum class From : std::uint8_t {
  byte,  // a byte, typed or read from standard input
  scan,  // a key without a byte, by its scan code
};

struct Binding {
  From from;
  std::uint8_t first;
  std::uint8_t last;
  Action action;
};

// The one table. Rows are applied in order, so a single entry after a range overrides it; an
// unbound byte or key is dropped without a sound.
constexpr Binding kBindings[] = {
    // Bytes. Nearly every byte is text, the control bytes included (they show as glyphs).
    {From::byte, 0x01, 0xFF, Action::enterByte},
    // NUL cannot stand inside a line, whose end it marks, so one read from standard input is
    // dropped; FE, a valid second byte of a GB2312 pair, is text like any other byte.
    {From::byte, 0x00, 0x00, Action::drop},
    {From::byte, 0x02, 0x02, Action::moveWordLeft},    // Ctrl+B
    {From::byte, 0x03, 0x03, Action::breakLine},       // Ctrl+C
    {From::byte, 0x05, 0x05, Action::eraseToEnd},      // Ctrl+E
    {From::byte, 0x06, 0x06, Action::moveWordRight},   // Ctrl+F
    {From::byte, 0x07, 0x07, Action::ringBell},        // Ctrl+G
    {From::byte, 0x08, 0x08, Action::deleteBackward},  // Backspace, Ctrl+H
    {From::byte, 0x09, 0x09, Action::enterTab},        // Tab, Ctrl+I
    {From::byte, 0x0A, 0x0A, Action::endInsert},       // Ctrl+Enter, Ctrl+J
    {From::byte, 0x0B, 0x0B, Action::moveHome},        // Ctrl+K
    {From::byte, 0x0C, 0x0C, Action::ringBell},        // Ctrl+L
    {From::byte, 0x0D, 0x0D, Action::finishLine},      // Enter, Ctrl+M
    {From::byte, 0x0E, 0x0E, Action::moveEnd},         // Ctrl+N
    {From::byte, 0x12, 0x12, Action::toggleInsert},    // Ctrl+R
    {From::byte, 0x14, 0x14, Action::toggleKeyLine},   // Ctrl+T
    {From::byte, 0x15, 0x15, Action::eraseLine},       // Ctrl+U
    {From::byte, 0x1B, 0x1B, Action::eraseLine},       // Esc
    {From::byte, 0x1C, 0x1C, Action::moveRight},       // Ctrl+Backslash
    {From::byte, 0x1D, 0x1D, Action::moveLeft},        // Ctrl+]
    {From::byte, 0x1E, 0x1F, Action::ringBell},        // Ctrl+^, Ctrl+_
    // A PC keyboard's E0 and F0 key prefixes and its FD code never come from a terminal: there
    // they are bytes of the characters typed (唷 E0 A1, 稹 F0 A1, 褒 B0 FD), entered whole.

    // Keys without a byte.
    {From::scan, scan::left, scan::left, Action::moveLeft},
    {From::scan, scan::right, scan::right, Action::moveRight},
    {From::scan, scan::home, scan::home, Action::moveHome},
    {From::scan, scan::end, scan::end, Action::moveEnd},
    {From::scan, scan::ctrlLeft, scan::ctrlLeft, Action::moveWordLeft},
    {From::scan, scan::ctrlRight, scan::ctrlRight, Action::moveWordRight},
    {From::scan, scan::ctrlEnd, scan::ctrlEnd, Action::eraseToEnd},
    {From::scan, scan::ins, scan::ins, Action::toggleInsert},
    {From::scan, scan::del, scan::del, Action::deleteForward},
    // F1..F12 would enter their texts, which are all empty: nothing, no sound.
    {From::scan, scan::f1, scan::f1 + 9, Action::drop},
    {From::scan, scan::f11, scan::f12, Action::drop},
    {From::scan, scan::up, scan::up, Action::ringBell},
    {From::scan, scan::down, scan::down, Action::ringBell},
    {From::scan, scan::pgUp, scan::pgUp, Action::ringBell},
    {From::scan, scan::pgDn, scan::pgDn, Action::ringBell},
    {From::scan, scan::ctrlHome, scan::ctrlHome, Action::ringBell},
    {From::scan, scan::ctrlPgUp, scan::ctrlPgUp, Action::ringBell},
    {From::scan, scan::ctrlPgDn, scan::ctrlPgDn, Action::ringBell},
    {From::scan, scan::shiftTab, scan::shiftTab, Action::ringBell},
    {From::scan, scan::ctrl2, scan::ctrl2, Action::ringBell},
    {From::scan, scan::ctrlPrtSc, scan::ctrlPrtSc, Action::ringBell},
    {From::scan, scan::altQ, scan::altQ + 9, Action::ringBell},  // Alt+Q..Alt+P
    {From::scan, scan::altA, scan::altA + 8, Action::ringBell},  // Alt+A..Alt+L
    {From::scan, scan::altZ, scan::altZ + 6, Action::ringBell},  // Alt+Z..Alt+M
    {From::scan, scan::alt1, scan::alt1 + 9, Action::ringBell},  // Alt+1..Alt+0
    {From::scan, scan::altMinus, scan::altEquals, Action::ringBell},
    {From::scan, scan::shiftF1, scan::altF1 + 9, Action::ringBell},  // Shift, Ctrl, Alt + F1..F10
    {From::scan, scan::shiftF11, scan::altF12, Action::ringBell},    // Shift, Ctrl, Alt + F11, F12
    // A character the terminal sent that has no byte here is refused.
    {From::scan, scan::unencodable, scan::unencodable, Action::ringBell},
};

struct Tables {
  std::array<Action, 256> byte{};
  std::array<Action, 256> scan{};
};

constexpr void bind(std::array<Action, 256>& table, From from) {
  for (const Binding& row : kBindings) {
    if (row.from != from) continue;
    for (int code = row.first; code <= row.last; ++code) table[code] = row.action;
  }
}

constexpr Tables buildTables() {
  Tables tables;
  tables.byte.fill(Action::drop);
  tables.scan.fill(Action::drop);
  bind(tables.byte, From::byte);
  bind(tables.scan, From::scan);
  return tables;
}

constexpr Tables kTables = buildTables();

static_assert(kTables.byte[0x0D] == Action::finishLine);
static_assert(kTables.byte[0xE0] == Action::enterByte && kTables.byte[0xF0] == Action::enterByte &&
              kTables.byte[0xFD] == Action::enterByte);
static_assert(kTables.scan[scan::altF1 + 9] == Action::ringBell);
static_assert(kTables.scan[scan::f1 + 9] == Action::drop);

}  // namespace

Action byteAction(std::uint8_t byte) {
  return kTables.byte[byte];
}

Action keyAction(Key key) {
  return key.hasByte() ? kTables.byte[key.byte] : kTables.scan[key.scan];
}

}  // namespace dmcal
