/*
 * Writes bytes to standard output and keeps the stream's column, counted from 1. The first write
 * after a flush marks output as pending and saves the fault offset of that moment; later writes
 * leave it alone until flushStream clears the mark.
 */
#include "console/output/stream_writer.h"

#include <algorithm>
#include <array>

#include "console/bytestring.h"
#include "console/errors/errors.h"
#include "console/runtime.h"

namespace dmcal {

void streamWrite(const std::uint8_t* bytes, std::size_t count) {
  Runtime& rt = runtime();
  if (!rt.streamPending) {
    rt.streamPending = true;
    rt.streamOffset = rt.faultOffset;
  }
  if (DeviceResult error = platform().writeStdout(bytes, count)) failStandardOutput(error);
}

void flushStream() {
  // Cleared before the flush, so a failure does not leave the mark set for settleStream.
  runtime().streamPending = false;
  if (DeviceResult error = platform().flush()) failStandardOutput(error);
}

void streamPutByte(std::uint8_t byte) {
  streamWrite(&byte, 1);
  ++runtime().out.streamColumn;
}

void streamNewLine() {
  static constexpr std::uint8_t kCrLf[] = {kCR, kLF};
  streamWrite(kCrLf, sizeof kCrLf);
  runtime().out.streamColumn = 1;
}

void streamSpaces(int count) {
  static constexpr auto kSpaces = [] {
    std::array<std::uint8_t, 255> spaces{};
    spaces.fill(' ');
    return spaces;
  }();
  if (count <= 0) return;
  // Bytes written and columns counted share the same cap, the size of the table.
  streamWrite(kSpaces.data(), static_cast<std::size_t>(std::min(count, 255)));
  runtime().out.streamColumn += std::min(count, 255);
}

}  // namespace dmcal
