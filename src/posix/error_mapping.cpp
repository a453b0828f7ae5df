/*
 * Turns an errno into a run-time error number through one switch, and separately into the system's
 * text. An errno without a case, such as EINVAL, becomes 57.
 */
#include "posix/error_mapping.h"

#include <cerrno>
#include <cstring>

namespace dmcal::posix {

std::uint8_t deviceErrorFor(int errnoValue) {
  switch (errnoValue) {
    case EPIPE:
      return kReaderGone;
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return kDeviceUnavailable;
    case ENOSPC:
    case EDQUOT:
      return kDiskFull;
    case EIO:
      return kDeviceFault;
    case ETIMEDOUT:
      return kDeviceTimeout;
    default:
      return kDeviceIoError;
  }
}

std::string messageFor(int errnoValue) {
  // The returned string is a copy, so a later strerror call cannot change it.
  return std::strerror(errnoValue);
}

}  // namespace dmcal::posix
