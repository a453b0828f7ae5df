/*
 * Turns outcomes of the host I/O layer into device results and empties OutputStream's buffer. A
 * write that does not fit comes to writeThrough, which flushes first so that bytes keep their
 * order.
 */
#include "console/platform/host/output_stream.h"

#include "posix/error_mapping.h"

namespace dmcal {

static_assert(posix::kReaderGone == kPipeClosed, "the layer's EPIPE is the stream's closed pipe");

DeviceResult deviceResultOf(const posix::IoResult& result) {
  switch (result.outcome) {
    case posix::Outcome::done:
    case posix::Outcome::end:
      return 0;
    case posix::Outcome::broken:
      return kBroken;
    case posix::Outcome::timedOut:
      return posix::kDeviceTimeout;
    case posix::Outcome::failed:
      break;
  }
  return posix::deviceErrorFor(result.error);
}

DeviceResult writeAllTo(int fd, const std::uint8_t* bytes, std::size_t count,
                        posix::WaitPolicy policy) {
  return deviceResultOf(posix::writeAll(fd, bytes, count, policy));
}

DeviceResult OutputStream::writeThrough(const std::uint8_t* bytes, std::size_t count) {
  if (DeviceResult result = flush()) return result;
  // The buffer is empty here, so only more than kCapacity bytes go out directly, and the write
  // below cannot call back into writeThrough.
  if (!holds(count)) return writeAllTo(fd_, bytes, count, policy_);
  return write(bytes, count);
}

DeviceResult OutputStream::flush() {
  const std::size_t count = used_;
  // Reset before the write, so a failed flush does not send the same bytes again.
  used_ = 0;
  return count == 0 ? 0 : writeAllTo(fd_, buffer_, count, policy_);
}

}  // namespace dmcal
