// Byte strings as the console sees them: GB2312 bytes, one byte per screen column.
#pragma once

#include <cstdint>
#include <string_view>

namespace dmcal {

// The program's texts are fixed byte sequences; string_view carries them without copying.
// Lengths never exceed 65535 bytes.
using ByteString = std::string_view;

// The control bytes the console itself writes.
inline constexpr std::uint8_t kBel = 0x07;
inline constexpr std::uint8_t kLF = 0x0A;
inline constexpr std::uint8_t kCR = 0x0D;

// How a print item ends.
enum class ItemEnding : std::uint8_t { stay, endLine };

}  // namespace dmcal
