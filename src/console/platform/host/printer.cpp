#include "console/platform/host/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "posix/fd_wait.h"

namespace dmcal {
namespace {

constexpr DeviceResult kDeviceTimeout = 24;
constexpr DeviceResult kDeviceFault = 25;
constexpr DeviceResult kDeviceIoError = 57;
constexpr DeviceResult kDeviceUnavailable = 68;
constexpr DeviceResult kPermissionDenied = 70;

}  // namespace

DeviceResult deviceErrorFor(int errnoValue) {
  switch (errnoValue) {
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return kDeviceUnavailable;
    case EIO:
      return kDeviceFault;
    default:
      return kDeviceIoError;
  }
}

Printer::~Printer() {
  if (fd_ >= 0) ::close(fd_);
}

// Opened without waiting, so that a named pipe nobody reads is a device that is not there
// (ENXIO) instead of a run that hangs; the writes themselves wait as a slow printer makes them.
DeviceResult Printer::open() {
  fd_ = ::open(path_, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd_ < 0) return deviceErrorFor(errno);
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0 && ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) == 0) return 0;
  const int failure = errno;
  ::close(fd_);
  fd_ = -1;
  return deviceErrorFor(failure);
}

bool Printer::ready() const {
  return fd_ >= 0 && readyNow(fd_, POLLOUT);
}

DeviceResult Printer::write(std::uint8_t byte) {
  if (path_ == nullptr || *path_ == '\0') return kDeviceTimeout;
  if (fd_ < 0) {
    if (DeviceResult result = open()) return result;
  }
  for (;;) {
    const ssize_t n = ::write(fd_, &byte, 1);
    if (n == 1) return 0;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      waitUntilReady(fd_, POLLOUT);
      continue;
    }
    return n < 0 ? deviceErrorFor(errno) : kDeviceIoError;
  }
}

}  // namespace dmcal
