// Standard output as a byte stream: the bytes of one statement collect until the console says
// they must go out (at the statement's end, before a wait, at the end of the run), or until the
// buffer is full, then go out in as few writes as possible.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/platform/platform.h"

namespace dmcal {

class OutputStream {
 public:
  // Also makes a closed pipe show as a failed write (EPIPE), and a file that reaches its size
  // limit as one (EFBIG), instead of the signal that kills the process, so that the run can end
  // with its report and the terminal restored.
  explicit OutputStream(int fd);
  // True when `count` more bytes go into the buffer without a write to the system.
  bool holds(std::size_t count) const { return used_ + count <= kCapacity; }
  DeviceResult write(const std::uint8_t* bytes, std::size_t count) {
    if (!holds(count)) return writeThrough(bytes, count);
    std::memcpy(buffer_ + used_, bytes, count);
    used_ += count;
    return 0;
  }
  DeviceResult flush();

 private:
  static constexpr std::size_t kCapacity = 4096;
  // The buffer's bytes, then `bytes` (into the buffer when they fit there now).
  DeviceResult writeThrough(const std::uint8_t* bytes, std::size_t count);

  int fd_;
  std::size_t used_ = 0;
  std::uint8_t buffer_[kCapacity];
};

// Writes all of `count` bytes, retrying short writes and interruptions, and waiting while a
// non-blocking descriptor is full. Returns 0, kPipeClosed when the reader has gone, 61 "Disk
// full" when the device has no space, or 57 "Device I/O error".
DeviceResult writeAllTo(int fd, const std::uint8_t* bytes, std::size_t count);

}  // namespace dmcal
