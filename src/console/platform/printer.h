// The printer: the file or device named by DMCAL_PRINTER, opened for appending on the first byte.
#pragma once

#include <cstdint>

#include "console/platform/platform.h"

namespace dmcal {

class Printer {
 public:
  explicit Printer(const char* path) : path_(path) {}
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  DeviceResult write(std::uint8_t byte);

 private:
  const char* path_;  // null: no printer attached
  int fd_ = -1;
};

// The run-time error a failed device operation maps to.
DeviceResult deviceErrorFor(int errnoValue);

}  // namespace dmcal
