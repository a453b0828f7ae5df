// A failed write to redirected standard output ends the run rather than leaving a truncated
// result that a script could take for a good one.
#include "console/errors/errors.h"
#include "console/errors/report.h"
#include "console/runtime.h"

namespace dmcal {

void failStandardOutput(DeviceResult result) {
  Runtime& rt = runtime();
  // Nothing more goes to the failed stream, not even the end of the report that was being written.
  rt.streamFailed = true;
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

}  // namespace dmcal
