#include <cfenv>

#include "console/errors/errors.h"
#include "console/errors/message_table.h"
#include "console/errors/report.h"
#include "console/lifecycle/lifecycle.h"
#include "console/runtime.h"

namespace dmcal {
namespace {

// The state a statement may have left half done; the run must still be able to report and end.
void resetStatementState() {
  Runtime& rt = runtime();
  rt.out.lineOpen = false;
  rt.out.drawingKeyLine = false;
  rt.input = InputState{};
  setArithmeticEnvironment();
}

void writeBytes(std::string_view text) {
  for (char c : text) writeStdByte(static_cast<std::uint8_t>(c));
}

}  // namespace

void writeMessage(std::uint16_t code) {
  writeBytes(messageText(code));
}

void raiseError(std::uint16_t code) {
  Runtime& rt = runtime();
  const std::uint16_t faultOffset = rt.faultOffset;
  rt.errorCode = code;
  resetStatementState();
  writeNewline();
  writeBytes(reportBody(code, faultOffset));
  writeNewline();
  terminateRun(0);
}

void fatalStop(std::uint16_t code) {
  writeMessage(message::runtimeErrorPrefix);
  writeMessage(code);
  runtime().errorCode = 0;
  terminateRun(255);
}

std::uint16_t fpFaultToError(std::uint8_t kind) {
  // Indexed by kind - 0x81: invalid, denormal, zero divide, overflow, underflow, precision,
  // unsupported operation, negative square root, (unused), stack overflow, stack underflow.
  static constexpr std::uint8_t kErrors[] = {6, 5, 11, 6, 6, 5, 5, 5, 6, 5, 5};
  if (kind < 0x81 || kind > 0x8B) return error::illegalFunctionCall;
  return kErrors[kind - 0x81];
}

void raiseArithmeticFault(std::uint8_t kind) {
  raiseError(fpFaultToError(kind));
}

void failStandardOutput(DeviceResult result) {
  Runtime& rt = runtime();
  if (result == kPipeClosed) {
    rt.errorCode = 0;
    rt.streamFailed = true;  // nothing more may go to the closed pipe
    terminateRun(kPipeClosedStatus);
  }
  const std::uint16_t code = result;
  rt.errorCode = code;
  const std::string report = "\r\n" + reportBody(code, rt.faultOffset) + "\r\n";
  platform().writeStderr(reinterpret_cast<const std::uint8_t*>(report.data()), report.size());
  rt.errorCode = 0;  // no key wait: the report is already out
  rt.streamFailed = true;
  terminateRun(1);
}

}  // namespace dmcal
