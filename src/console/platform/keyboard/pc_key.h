// A key as the PC keyboard reports it: a character byte, or 0 and a scan code for the keys that
// give no byte. Terminal input is decoded into these, so the line editor speaks only PC keys.
#pragma once

#include <cstdint>

namespace dmcal {

struct Key {
  std::uint8_t byte = 0;  // character byte; 0 for a key without a byte
  std::uint8_t scan = 0;  // scan code; meaningful when byte is 0
  friend bool operator==(const Key&, const Key&) = default;

  static constexpr Key character(std::uint8_t b) { return Key{b, 0}; }
  static constexpr Key extended(std::uint8_t s) { return Key{0, s}; }
  constexpr bool hasByte() const { return byte != 0; }
};

// Scan codes of the keys without a byte (PC extended key codes).
namespace scan {
inline constexpr std::uint8_t shiftTab = 0x0F;
inline constexpr std::uint8_t ctrl2 = 0x03;
inline constexpr std::uint8_t altQ = 0x10;  // Alt+Q..Alt+P: 10..19
inline constexpr std::uint8_t altA = 0x1E;  // Alt+A..Alt+L: 1E..26
inline constexpr std::uint8_t altZ = 0x2C;  // Alt+Z..Alt+M: 2C..32
inline constexpr std::uint8_t f1 = 0x3B;    // F1..F10: 3B..44
inline constexpr std::uint8_t home = 0x47;
inline constexpr std::uint8_t up = 0x48;
inline constexpr std::uint8_t pgUp = 0x49;
inline constexpr std::uint8_t left = 0x4B;
inline constexpr std::uint8_t right = 0x4D;
inline constexpr std::uint8_t end = 0x4F;
inline constexpr std::uint8_t down = 0x50;
inline constexpr std::uint8_t pgDn = 0x51;
inline constexpr std::uint8_t ins = 0x52;
inline constexpr std::uint8_t del = 0x53;
inline constexpr std::uint8_t shiftF1 = 0x54;  // Shift+F1..F10: 54..5D
inline constexpr std::uint8_t ctrlF1 = 0x5E;   // Ctrl+F1..F10: 5E..67
inline constexpr std::uint8_t altF1 = 0x68;    // Alt+F1..F10: 68..71
inline constexpr std::uint8_t ctrlPrtSc = 0x72;
inline constexpr std::uint8_t ctrlLeft = 0x73;
inline constexpr std::uint8_t ctrlRight = 0x74;
inline constexpr std::uint8_t ctrlEnd = 0x75;
inline constexpr std::uint8_t ctrlPgDn = 0x76;
inline constexpr std::uint8_t ctrlHome = 0x77;
inline constexpr std::uint8_t alt1 = 0x78;  // Alt+1..Alt+0: 78..81
inline constexpr std::uint8_t altMinus = 0x82;
inline constexpr std::uint8_t altEquals = 0x83;
inline constexpr std::uint8_t ctrlPgUp = 0x84;
inline constexpr std::uint8_t f11 = 0x85;
inline constexpr std::uint8_t f12 = 0x86;
inline constexpr std::uint8_t shiftF11 = 0x87;
inline constexpr std::uint8_t shiftF12 = 0x88;
inline constexpr std::uint8_t ctrlF11 = 0x89;
inline constexpr std::uint8_t ctrlF12 = 0x8A;
inline constexpr std::uint8_t altF11 = 0x8B;
inline constexpr std::uint8_t altF12 = 0x8C;
// The grey keys with Ctrl or Alt on the 101/102-key keyboard (enhanced codes).
inline constexpr std::uint8_t ctrlUp = 0x8D;
inline constexpr std::uint8_t ctrlDown = 0x91;
inline constexpr std::uint8_t ctrlIns = 0x92;
inline constexpr std::uint8_t ctrlDel = 0x93;
inline constexpr std::uint8_t altHome = 0x97;
inline constexpr std::uint8_t altUp = 0x98;
inline constexpr std::uint8_t altPgUp = 0x99;
inline constexpr std::uint8_t altLeft = 0x9B;
inline constexpr std::uint8_t altRight = 0x9D;
inline constexpr std::uint8_t altEnd = 0x9F;
inline constexpr std::uint8_t altDown = 0xA0;
inline constexpr std::uint8_t altPgDn = 0xA1;
inline constexpr std::uint8_t altIns = 0xA2;
inline constexpr std::uint8_t altDel = 0xA3;
// Not a PC key: a character the terminal sent that has no GB2312 form. The editor rings the bell.
inline constexpr std::uint8_t unencodable = 0xF1;
}  // namespace scan

}  // namespace dmcal
