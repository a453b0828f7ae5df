// Each system error mapped once: to the run-time's device errors (the device-fault table), and
// to the text the command-line forms say.
#pragma once

#include <cstdint>
#include <string>

namespace dmcal::posix {

// Run-time error numbers of the device faults.
inline constexpr std::uint8_t kDeviceTimeout = 24;
inline constexpr std::uint8_t kDeviceFault = 25;
inline constexpr std::uint8_t kDeviceIoError = 57;
inline constexpr std::uint8_t kDiskFull = 61;
inline constexpr std::uint8_t kDeviceUnavailable = 68;
inline constexpr std::uint8_t kPermissionDenied = 70;
// Not an error number: the reader of a pipe has gone (EPIPE), which each device takes in its own
// way (standard output ends quietly; the printer is a device that failed).
inline constexpr std::uint8_t kReaderGone = 0xFF;

// A device that refuses writing is 70 "Permission denied", one that is not there 68 "Device
// unavailable", a full one 61 "Disk full", a write or read fault 25 "Device fault", anything
// else 57 "Device I/O error".
std::uint8_t deviceErrorFor(int errnoValue);

// The forms' text for a failure: the system's own message.
std::string messageFor(int errnoValue);

}  // namespace dmcal::posix
