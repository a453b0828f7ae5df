// The printer: the file or device named by DMCAL_PRINTER, opened for appending on the first
// echoed byte. With no name there is no printer attached, as on a PC without one.
#pragma once

#include <cstdint>

#include "console/platform/platform.h"

namespace dmcal {

class Printer {
 public:
  // `path` null or empty: no printer attached. The string must outlive the printer.
  explicit Printer(const char* path) : path_(path) {}
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // One byte, written at once so that a failure belongs to the statement that was printing.
  // Returns 0, kBroken, or the run-time error of the failure: 24 "Device timeout" when no printer
  // is attached or it has taken no byte for kTimeoutMs, else the device-fault mapping of the
  // system error.
  DeviceResult write(std::uint8_t byte);
  // True when the next write goes straight through: the printer is open and takes a byte now.
  bool ready() const;

  // How long a printer may take no byte before it counts as not ready (a stalled spooler, a FIFO
  // whose reader reads nothing).
  static constexpr int kTimeoutMs = 10'000;

 private:
  DeviceResult open();

  const char* path_;
  int fd_ = -1;
};

// The run-time error a failed printer operation maps to, by the device-fault table: a device
// that refuses writing is 70 "Permission denied", one that is not there 68 "Device unavailable",
// a write fault 25 "Device fault", anything else (a full disk, a reader that has gone too) 57
// "Device I/O error".
DeviceResult deviceErrorFor(int errnoValue);

}  // namespace dmcal
