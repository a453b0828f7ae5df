#include "console/output/stream_writer.h"

#include "console/errors/errors.h"
#include "console/runtime.h"

namespace dmcal {

void streamWrite(const std::uint8_t* bytes, std::size_t count) {
  if (DeviceResult error = platform().writeStdout(bytes, count)) failStandardOutput(error);
}

void streamPutByte(std::uint8_t byte) {
  streamWrite(&byte, 1);
  ++runtime().out.streamColumn;
}

void streamNewLine() {
  static constexpr std::uint8_t kCrLf[] = {0x0D, 0x0A};
  streamWrite(kCrLf, sizeof kCrLf);
  runtime().out.streamColumn = 1;
}

}  // namespace dmcal
