#include "console/platform/host/output_stream.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "posix/fd_wait.h"

namespace dmcal {
namespace {

constexpr DeviceResult kDeviceIoError = 57;
constexpr DeviceResult kDiskFull = 61;

DeviceResult streamErrorFor(int errnoValue) {
  switch (errnoValue) {
    case EPIPE:
      return kPipeClosed;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    default:
      return kDeviceIoError;
  }
}

}  // namespace

OutputStream::OutputStream(int fd) : fd_(fd) {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

DeviceResult writeAllTo(int fd, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t n = ::write(fd, bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        waitUntilReady(fd, POLLOUT);
        continue;
      }
      return streamErrorFor(errno);
    }
    if (n == 0) return kDeviceIoError;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return 0;
}

DeviceResult OutputStream::writeThrough(const std::uint8_t* bytes, std::size_t count) {
  if (DeviceResult result = flush()) return result;
  if (!holds(count)) return writeAllTo(fd_, bytes, count);
  return write(bytes, count);
}

DeviceResult OutputStream::flush() {
  const std::size_t count = used_;
  used_ = 0;
  return count == 0 ? 0 : writeAllTo(fd_, buffer_, count);
}

}  // namespace dmcal
