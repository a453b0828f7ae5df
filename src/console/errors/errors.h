// Run-time errors: every failure is raised, never returned. A raised error writes its one-line
// report naming the statement, then ends the run.
#pragma once

#include <cstdint>

#include "console/errors/message_table.h"
#include "console/numtext/number_text.h"
#include "console/platform/platform.h"

namespace dmcal {

// Error numbers the run-time raises by name.
namespace error {
inline constexpr std::uint16_t illegalFunctionCall = 5;
inline constexpr std::uint16_t overflow = NumberItem::kOverflow;
inline constexpr std::uint16_t outOfMemory = 7;
inline constexpr std::uint16_t divisionByZero = 11;
inline constexpr std::uint16_t typeMismatch = NumberItem::kTypeMismatch;
inline constexpr std::uint16_t deviceTimeout = 24;
inline constexpr std::uint16_t deviceIoError = 57;
inline constexpr std::uint16_t diskFull = 61;
inline constexpr std::uint16_t inputPastEnd = 62;
}  // namespace error

// Code segment written in reports: the main program's code is taken to load here.
inline constexpr std::uint16_t kCodeSegment = 0x1F2A;

// ---- The end of a run ----

// What a report needs from the layer above it: the direct console output it is written on, and
// the end of the run. Every layer of the run-time raises errors, so the reporter calls up into
// none of them; the lifecycle implements this and start-up installs it in the run's state.
class RunEnding {
 public:
  // One byte to standard output, whatever that is.
  virtual void writeStdByte(std::uint8_t byte) const = 0;
  // CR LF, and the console's cursor to column 1 of the next row of the text window.
  virtual void writeNewline() const = 0;
  // Everything before the end of a run with `status`: the key wait after a report on the
  // console, the restores, the last flush.
  virtual void finish(int status) const = 0;

 protected:
  ~RunEnding() = default;
};

// Ends the run with `status`: the run's ending is finished, then the process ends by returning
// from main (RunEnded), with every guard (terminal settings, keyboard thread) undone on the way.
[[noreturn]] void terminateRun(int status);

// ---- Reports ----

// Reports the error `code` (an error number 1..255, or a message code with high byte 90h to 98h)
// for the statement at the run's fault position, then ends the run with kReportedErrorStatus.
[[noreturn]] void raiseError(std::uint16_t code);
// A device operation's failure: a break taken while it waited stops the run as a break does;
// anything else is raised as its error.
[[noreturn]] void raiseDeviceError(DeviceResult result);
// The break stop: "*Break*" where the cursor stands, then the end of the run with status 0. Here
// beside the reports, since every layer that waits on a device may meet a break.
[[noreturn]] void stopOnBreak();
// The short "run-time error" form for a failure of the arithmetic unit or the stack; ends the run
// with kFatalStatus.
[[noreturn]] void fatalStop(std::uint16_t code);
// The text of a message code, byte by byte through the direct console output.
void writeMessage(std::uint16_t code);

// Standard output as a stream has failed: the report goes to standard error and the run ends with
// kStreamFailedStatus; a closed pipe ends the run quietly with kPipeClosedStatus; a break taken
// while the stream waited stops the run, and the stream gets nothing more.
[[noreturn]] void failStandardOutput(DeviceResult result);
inline constexpr int kStreamFailedStatus = 1;

// A run that ends on a report has failed, and its status says so: a script cannot tell a report
// in the output from a result. END and a break end with status 0.
inline constexpr int kReportedErrorStatus = 1;
inline constexpr int kFatalStatus = 255;

// ---- The arithmetic unit ----

// Resets the unit and sets round to nearest, ties to even, the rounding every store into a
// Single uses. Run at start-up and again after every raised error. False when the unit refused
// the setting.
bool setArithmeticEnvironment();

// The unit's fault kinds 0x81..0x8B to error numbers.
std::uint16_t fpFaultToError(std::uint8_t kind);
[[noreturn]] void raiseArithmeticFault(std::uint8_t kind);

}  // namespace dmcal
