// Standard output as a byte stream, used when standard output is not the terminal.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/runtime.h"

namespace dmcal {

void streamPutByte(std::uint8_t byte);
void streamNewLine();
// `count` spaces (fewer than 256), as `count` calls of streamPutByte would write them.
void streamSpaces(int count);
// Raw bytes to the stream without column bookkeeping (the copy of a typed line, reports).
void streamWrite(const std::uint8_t* bytes, std::size_t count);

// The bytes a statement wrote go out together: at the next statement's start, and before
// anything that can block (a read, a key wait, a pause, a printer write), so that a reader of the
// stream always has everything up to the point where the program waits. A failed write ends the
// run with the report for the statement that wrote the bytes.
void flushStream();
inline void settleStream() {
  if (runtime().streamPending) [[unlikely]]
    flushStream();
}

}  // namespace dmcal
