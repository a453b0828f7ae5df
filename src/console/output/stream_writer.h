// Standard output as a byte stream, used when standard output is not the terminal.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dmcal {

void streamPutByte(std::uint8_t byte);
void streamNewLine();
// `count` spaces (fewer than 256), as `count` calls of streamPutByte would write them.
void streamSpaces(int count);
// Raw bytes to the stream without column bookkeeping (the copy of a typed line, reports).
void streamWrite(const std::uint8_t* bytes, std::size_t count);

}  // namespace dmcal
