#include "console/errors/errors.h"

#include <cfenv>
#include <string>

#include "console/errors/message_table.h"
#include "console/errors/module_header.h"
#include "console/runtime.h"

namespace dmcal {
namespace {

// ---- The report's text ----
// Built before it is written, so that it can go either to the direct console output or, when
// standard output itself failed, to standard error.

void appendHex4(std::string& out, std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

void appendLocation(std::string& out, std::uint16_t code, std::uint16_t faultOffset) {
  const ModuleHeader* module = runtime().module;
  if (code < message::noLineNumber) {
    out += messageText(message::in);
    if (module != nullptr && module->statementTablePosition != 0) {
      out += messageText(message::line);
      if (auto number = lookupStatement(module->statementTable, faultOffset)) {
        out += std::to_string(*number);
        out += messageText(message::of);
      } else {
        out += messageText(message::noLineNumber);
      }
    }
  }
  out += messageText(message::module);
  if (module != nullptr) out.append(module->name, sizeof module->name);
  out += messageText(message::atAddress);
  appendHex4(out, kCodeSegment);
  out += ':';
  appendHex4(out, faultOffset);
}

// Message text and location part, without the surrounding line breaks.
std::string reportBody(std::uint16_t code, std::uint16_t faultOffset) {
  std::string out(messageText(code));
  if (code < message::startupFailures) appendLocation(out, code, faultOffset);
  return out;
}

// ---- Writing it ----

// The state a statement may have left half done; the run must still be able to report and end.
void resetStatementState() {
  Runtime& rt = runtime();
  rt.out.lineOpen = false;
  rt.out.drawingKeyLine = false;
  rt.input = InputState{};
  setArithmeticEnvironment();
}

void writeBytes(std::string_view text) {
  const RunEnding& ending = *runtime().ending;
  for (char c : text) ending.writeStdByte(static_cast<std::uint8_t>(c));
}

}  // namespace

void terminateRun(int status) {
  runtime().ending->finish(status);
  throw RunEnded{status};
}

void writeMessage(std::uint16_t code) {
  writeBytes(messageText(code));
}

void raiseError(std::uint16_t code) {
  Runtime& rt = runtime();
  const std::uint16_t faultOffset = rt.faultOffset;
  rt.errorCode = code;
  resetStatementState();
  // A raised error never returns: the report ends the run. It always begins on a line of its
  // own, even at column 1.
  const RunEnding& ending = *rt.ending;
  ending.writeNewline();
  writeBytes(reportBody(code, faultOffset));
  ending.writeNewline();
  terminateRun(kReportedErrorStatus);
}

void raiseDeviceError(DeviceResult result) {
  if (result == kBroken) stopOnBreak();
  raiseError(result);
}

void stopOnBreak() {
  platform().flushKeys();
  runtime().errorCode = message::breakText;
  writeMessage(message::breakText);
  terminateRun(0);
}

void fatalStop(std::uint16_t code) {
  writeMessage(message::runtimeErrorPrefix);
  writeMessage(code);
  runtime().errorCode = 0;
  terminateRun(kFatalStatus);
}

// A failed write to redirected standard output ends the run rather than leaving a truncated
// result that a script could take for a good one.
void failStandardOutput(DeviceResult result) {
  Runtime& rt = runtime();
  // Nothing more goes to the failed stream, not even the end of the report that was being written.
  rt.streamFailed = true;
  if (result == kBroken) {
    // The stream takes nothing and the user has broken the run: it ends without the stream.
    if (rt.errorCode != message::breakText) stopOnBreak();
    terminateRun(0);
  }
  if (result == kPipeClosed) {
    // The reader has gone: there is nobody to tell.
    rt.errorCode = 0;
    terminateRun(kPipeClosedStatus);
  }
  // Standard output is the failing device, so the report goes to standard error. It names the
  // statement that wrote the bytes that failed.
  const std::string report = "\r\n" + reportBody(result, rt.streamOffset) + "\r\n";
  platform().writeStderr(reinterpret_cast<const std::uint8_t*>(report.data()), report.size());
  rt.errorCode = 0;  // the report is out; there is no key wait for it
  terminateRun(kStreamFailedStatus);
}

// ---- The arithmetic unit ----

// Overflow, invalid operation and division by zero are not trapped: the store into a Single
// checks its value and raises the fault itself, so only the rounding needs setting here.
bool setArithmeticEnvironment() {
  std::feclearexcept(FE_ALL_EXCEPT);
  return std::fesetround(FE_TONEAREST) == 0 && std::fegetround() == FE_TONEAREST;
}

std::uint16_t fpFaultToError(std::uint8_t kind) {
  using namespace error;
  // Indexed by kind - 0x81: invalid operation, denormal operand, division by zero, overflow,
  // underflow, precision, unsupported operation, square root of a negative number, (unused),
  // register stack overflow, register stack underflow.
  static constexpr std::uint16_t kErrors[] = {
      overflow, illegalFunctionCall, divisionByZero,      overflow,
      overflow, illegalFunctionCall, illegalFunctionCall, illegalFunctionCall,
      overflow, illegalFunctionCall, illegalFunctionCall,
  };
  if (kind < 0x81 || kind > 0x8B) return illegalFunctionCall;
  return kErrors[kind - 0x81];
}

void raiseArithmeticFault(std::uint8_t kind) {
  raiseError(fpFaultToError(kind));
}

}  // namespace dmcal
