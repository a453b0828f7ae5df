// Standard output as a byte stream: the bytes of one statement collect until the console says
// they must go out (at the statement's end, before a wait, at the end of the run), or until the
// buffer is full, then go out in as few writes as possible.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/platform/platform.h"
#include "posix/descriptor_io.h"

namespace dmcal {

class OutputStream {
 public:
  // A closed pipe and a file at its size limit show as failed writes (EPIPE, EFBIG): the signals
  // that would end the process are ignored by the run's signal set-up.
  explicit OutputStream(int fd) : fd_(fd), policy_{-1, true, !posix::neverBlocks(fd)} {}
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
  posix::WaitPolicy policy_;
  std::size_t used_ = 0;
  std::uint8_t buffer_[kCapacity];
};

// Writes all of `count` bytes by the host I/O layer's policy. Returns 0, kBroken, kPipeClosed
// when the reader has gone, or the device error of the failure (61 "Disk full" ...).
DeviceResult writeAllTo(int fd, const std::uint8_t* bytes, std::size_t count,
                        posix::WaitPolicy policy = {});
// The run-time's result for an outcome of the host I/O layer: kBroken for a break, 24 "Device
// timeout" for a device that took nothing in time, the device-fault mapping of a failure.
DeviceResult deviceResultOf(const posix::IoResult& result);

}  // namespace dmcal
