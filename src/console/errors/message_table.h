// Every text the console run-time can write, by message code.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace dmcal {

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
