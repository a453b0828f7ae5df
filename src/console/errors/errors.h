// Run-time errors: every failure is raised, never returned. A raised error writes its one-line
// report naming the statement, then ends the run.
#pragma once

#include <cstdint>

#include "console/platform/platform.h"

namespace dmcal {

// Error numbers the run-time raises by name.
namespace error {
inline constexpr std::uint16_t illegalFunctionCall = 5;
inline constexpr std::uint16_t overflow = 6;
inline constexpr std::uint16_t outOfMemory = 7;
inline constexpr std::uint16_t divisionByZero = 11;
inline constexpr std::uint16_t typeMismatch = 13;
inline constexpr std::uint16_t deviceTimeout = 24;
inline constexpr std::uint16_t deviceIoError = 57;
inline constexpr std::uint16_t diskFull = 61;
inline constexpr std::uint16_t inputPastEnd = 62;
}  // namespace error

// Message codes of the texts the run-time writes.
namespace message {
inline constexpr std::uint16_t redoFromStart = 0x8000;
inline constexpr std::uint16_t hitAnyKey = 0x8007;
inline constexpr std::uint16_t in = 0x8008;
inline constexpr std::uint16_t of = 0x8009;
inline constexpr std::uint16_t line = 0x800A;
inline constexpr std::uint16_t module = 0x800B;
inline constexpr std::uint16_t atAddress = 0x800C;
inline constexpr std::uint16_t breakText = 0x800D;
inline constexpr std::uint16_t noLineNumber = 0x9400;
inline constexpr std::uint16_t startupFailures = 0x9800;  // this code and the ones above it
inline constexpr std::uint16_t requiresDos210 = 0x9800;
inline constexpr std::uint16_t startupOutOfMemory = 0x9802;
inline constexpr std::uint16_t floatingPointNotLoaded = 0x9A02;
inline constexpr std::uint16_t runtimeErrorPrefix = 0x9AFF;
inline constexpr std::uint16_t unprintable = 0x10FF;
}  // namespace message

// Code segment written in reports: the main program's code is taken to load here.
inline constexpr std::uint16_t kCodeSegment = 0x1F2A;

// Reports the error `code` (an error number 1..255, or a message code with high byte 90h to 98h)
// for the statement at the run's fault position, then ends the run with status 0.
[[noreturn]] void raiseError(std::uint16_t code);
// A device operation's failure: a break taken while it waited stops the run as a break does;
// anything else is raised as its error.
[[noreturn]] void raiseDeviceError(DeviceResult result);
// The short "run-time error" form for a failure of the arithmetic unit or the stack; status 255.
[[noreturn]] void fatalStop(std::uint16_t code);
// The text of a message code, byte by byte through the direct console output.
void writeMessage(std::uint16_t code);

// The arithmetic unit's fault kinds 0x81..0x8B to error numbers.
std::uint16_t fpFaultToError(std::uint8_t kind);
[[noreturn]] void raiseArithmeticFault(std::uint8_t kind);

// Standard output as a stream has failed: the report goes to standard error and the run ends with
// kStreamFailedStatus; a closed pipe ends the run quietly with kPipeClosedStatus; a break taken
// while the stream waited stops the run, and the stream gets nothing more.
[[noreturn]] void failStandardOutput(DeviceResult result);
inline constexpr int kStreamFailedStatus = 1;

}  // namespace dmcal
