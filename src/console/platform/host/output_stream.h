// Standard output as a buffered byte stream: bytes collect until a wait, the end of the run or a
// full buffer, then go out in as few writes as possible.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/platform/platform.h"

namespace dmcal {

class OutputStream {
 public:
  // Also makes a closed pipe show as a failed write (EPIPE) instead of killing the process, so
  // that the run can end with the terminal restored.
  explicit OutputStream(int fd);
  DeviceResult write(const std::uint8_t* bytes, std::size_t count);
  DeviceResult flush();

 private:
  static constexpr std::size_t kCapacity = 4096;
  int fd_;
  std::size_t used_ = 0;
  std::uint8_t buffer_[kCapacity];
};

// Writes all of `count` bytes, retrying short writes and interruptions. Returns 0, kPipeClosed
// when the reader has gone, 61 "Disk full" when the device has no space, or 57 "Device I/O error".
DeviceResult writeAllTo(int fd, const std::uint8_t* bytes, std::size_t count);

}  // namespace dmcal
