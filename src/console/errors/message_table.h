// Every text the console run-time can write, by message code.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace dmcal {

// Message codes of the texts the run-time writes.
namespace message {
inline constexpr std::uint16_t redoFromStart = 0x8000;
inline constexpr std::uint16_t hitAnyKey = 0x8007;
inline constexpr std::uint16_t in = 0x8008;
inline constexpr std::uint16_t of = 0x8009;
inline constexpr std::uint16_t line = 0x800A;
inline constexpr std::uint16_t module = 0x800B;
inline constexpr std::uint16_t atAddress = 0x800C;
inline constexpr std::uint16_t breakText = 0x800D;
inline constexpr std::uint16_t noLineNumber = 0x9400;
inline constexpr std::uint16_t startupFailures = 0x9800;  // this code and the ones above it
inline constexpr std::uint16_t requiresDos210 = 0x9800;
inline constexpr std::uint16_t startupOutOfMemory = 0x9802;
inline constexpr std::uint16_t floatingPointNotLoaded = 0x9A02;
inline constexpr std::uint16_t runtimeErrorPrefix = 0x9AFF;
inline constexpr std::uint16_t unprintable = 0x10FF;
}  // namespace message

struct MessageEntry {
  std::uint16_t code;
  std::string_view text;
};

inline constexpr std::uint16_t kMessageTableEnd = 0xFFFF;

// In ascending code order, ended by kMessageTableEnd; lookup does not rely on the order.
std::span<const MessageEntry> messageTable();

// The text of a code: an error number n (high byte 0) is looked up as 0x1000 + n; a code
// without an entry gives the text of "Unprintable error".
std::string_view messageText(std::uint16_t code);

}  // namespace dmcal
