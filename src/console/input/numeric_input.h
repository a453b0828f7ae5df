// The numeric input statement: "? ", one edited line, and "Redo from start" until the line holds
// exactly the items asked for. Variables are written only after the line is accepted.
#pragma once

#include <cstdint>

#include "console/bytestring.h"

namespace dmcal {

inline constexpr std::uint8_t kInputTypeSingle = 4;
inline constexpr std::uint8_t kInputNoQuestionMark = 0x01;
inline constexpr std::uint8_t kInputNoEndOfLine = 0x02;

// The constant item list a statement passes: a little-endian byte count of what follows (the flags
// byte and one type byte per item), the flags, the item types.
struct InputItemList {
  std::uint8_t byteCount[2];
  std::uint8_t flags;
  std::uint8_t types[1];
};

void inputBegin(ByteString prompt, const InputItemList& items);
void inputSingle(float& target);
void inputEnd();

}  // namespace dmcal
