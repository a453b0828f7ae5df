#include "console/platform/host/printer.h"

#include <poll.h>

#include "console/platform/host/output_stream.h"
#include "posix/descriptor_io.h"
#include "posix/error_mapping.h"
#include "posix/files.h"

namespace dmcal {
namespace {

// A printer is no disk and has no reader to lose: those failures are its I/O errors.
DeviceResult asPrinterError(DeviceResult error) {
  return error == posix::kDiskFull || error == posix::kReaderGone ? posix::kDeviceIoError : error;
}

}  // namespace

DeviceResult deviceErrorFor(int errnoValue) {
  return asPrinterError(posix::deviceErrorFor(errnoValue));
}

Printer::~Printer() {
  if (fd_ >= 0) posix::closeDescriptor(fd_);
}

// Opened without waiting, so that a named pipe nobody reads is a device that is not there
// (ENXIO) instead of a run that hangs. It stays non-blocking: a printer that takes nothing is
// waited on for a bounded time, and a break ends that wait.
DeviceResult Printer::open() {
  const posix::Opened opened = posix::openToAppend(path_, true);
  fd_ = opened.fd;
  return fd_ < 0 ? deviceErrorFor(opened.error) : 0;
}

bool Printer::ready() const {
  return fd_ >= 0 && posix::readyNow(fd_, POLLOUT);
}

DeviceResult Printer::write(std::uint8_t byte) {
  if (path_ == nullptr || *path_ == '\0') return posix::kDeviceTimeout;
  if (fd_ < 0) {
    if (DeviceResult result = open()) return result;
  }
  return asPrinterError(deviceResultOf(posix::writeAll(fd_, &byte, 1, {kTimeoutMs})));
}

}  // namespace dmcal
