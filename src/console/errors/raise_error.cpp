#include "console/errors/errors.h"
#include "console/errors/message_table.h"
#include "console/errors/report.h"
// A raised error never returns: the report ends the run through terminateRun, and the arithmetic
// unit is reset for it. Both belong to the lifecycle, which itself raises errors, so this is the
// one place where the reporter calls up into the layer that uses it.
#include "console/lifecycle/arithmetic_unit.h"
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
  // The report always begins on a line of its own, even at column 1.
  writeNewline();
  writeBytes(reportBody(code, faultOffset));
  writeNewline();
  terminateRun(0);
}

void raiseDeviceError(DeviceResult result) {
  if (result == kBroken) stopOnBreak();
  raiseError(result);
}

void fatalStop(std::uint16_t code) {
  writeMessage(message::runtimeErrorPrefix);
  writeMessage(code);
  runtime().errorCode = 0;
  terminateRun(255);
}

}  // namespace dmcal
