/*
 * Gathers output in a fixed buffer and writes it to a descriptor when space runs out or on flush.
 */
#include "console/platform/output_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/platform/printer.h"

namespace dmcal {

DeviceResult writeAllTo(int fd, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EPIPE) return kPipeClosed;
      return errno == ENOSPC ? 61 : 57;
    }
    if (n == 0) return 57;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return 0;
}

DeviceResult OutputStream::write(const std::uint8_t* bytes, std::size_t count) {
  if (used_ + count > kCapacity) {
    // Earlier bytes go first, so an oversized block written directly keeps its place.
    if (DeviceResult result = flush()) return result;
    if (count > kCapacity) return writeAllTo(fd_, bytes, count);
  }
  std::memcpy(buffer_ + used_, bytes, count);
  used_ += count;
  return 0;
}

DeviceResult OutputStream::flush() {
  const std::size_t count = used_;
  // Emptied before writing, so bytes from a failed flush are dropped, not sent again.
  used_ = 0;
  return count == 0 ? 0 : writeAllTo(fd_, buffer_, count);
}

}  // namespace dmcal
