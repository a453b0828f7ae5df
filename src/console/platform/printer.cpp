#include "console/platform/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace dmcal {

DeviceResult deviceErrorFor(int errnoValue) {
  switch (errnoValue) {
    case EACCES:
    case EPERM:
    case EROFS:
      return 70;  // Permission denied
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return 68;  // Device unavailable
    case EIO:
      return 25;  // Device fault
    case ENOSPC:
      return 61;  // Disk full
    default:
      return 57;  // Device I/O error
  }
}

Printer::~Printer() {
  if (fd_ >= 0) ::close(fd_);
}

DeviceResult Printer::write(std::uint8_t byte) {
  if (path_ == nullptr || *path_ == '\0') return 24;  // no printer attached: Device timeout
  if (fd_ < 0) {
    // Opened without waiting: a FIFO that nobody reads is a printer that is not there (ENXIO),
    // not one to wait for forever. The writes then wait as a slow printer makes them.
    fd_ = ::open(path_, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd_ < 0) return deviceErrorFor(errno);
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  }
  for (;;) {
    const ssize_t n = ::write(fd_, &byte, 1);
    if (n == 1) return 0;
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? deviceErrorFor(errno) : 57;
  }
}

}  // namespace dmcal
