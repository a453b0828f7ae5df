#include "console/errors/arithmetic_unit.h"
#include "console/errors/errors.h"
#include "console/errors/message_table.h"
#include "console/errors/report.h"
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

void fatalStop(std::uint16_t code) {
  writeMessage(message::runtimeErrorPrefix);
  writeMessage(code);
  runtime().errorCode = 0;
  terminateRun(kFatalStatus);
}

}  // namespace dmcal
