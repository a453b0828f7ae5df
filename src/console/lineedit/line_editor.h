// The line editor: one line of at most 255 bytes, typed at the keyboard or read from a redirected
// standard input.
#pragma once

#include <cstdint>

namespace dmcal {

inline constexpr int kMaxLineLength = 255;

struct EditedLine {
  std::uint8_t text[kMaxLineLength + 1] = {};  // NUL right after the last byte
  int length = 0;
};

// Shows and edits one line until Enter. Does not return on a break or at the end of input.
EditedLine editLine();

}  // namespace dmcal
