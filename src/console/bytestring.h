// Byte strings as the console sees them: GB2312 bytes, one byte per screen column.
#pragma once

#include <cstdint>
#include <string_view>

namespace dmcal {

// The program's texts are fixed byte sequences; string_view carries them without copying.
// Lengths never exceed 65535 bytes.
using ByteString = std::string_view;

// How a print item ends.
enum class ItemEnding : std::uint8_t { stay, endLine };

}  // namespace dmcal
