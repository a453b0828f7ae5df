// The terminal library is loaded when a terminal is drawn, and only then: a batch run never pays
// its loading. The loader's own record of the objects it maps (LD_DEBUG=files, on standard
// error) tells.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "pty_session.h"
#include "run_steps.h"
#include "support/process_run.h"
#include "support/scratch_directory.h"
#include "support/test_files.h"

namespace dmcal::test {
namespace {

TEST(TerminalLibrary, OnlyARunThatDrawsATerminalLoadsIt) {
  ProcessOptions batch = dmcalWithInput("145\r\n145.6\r\n");
  batch.env = {{"LD_DEBUG", "files"}};
  const ProcessResult batchRun = runProcess(batch);
  ASSERT_EQ(batchRun.status, ExitStatus::withCode(0));
  ASSERT_NE(batchRun.err.find("libc.so"), std::string::npos) << "no record of the loader";
  EXPECT_EQ(batchRun.err.find("libtinfo"), std::string::npos) << batchRun.err;

  ScratchDirectory scratch("dmcal_loader");
  const std::string record = scratch.file("record");
  const int recordFd = ::open(record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(recordFd, 0);
  PtyOptions terminal = utf8Terminal();
  terminal.env.emplace_back("LD_DEBUG", "files");
  terminal.stderrFd = recordFd;
  {
    PtySession run(terminal);
    ASSERT_TRUE(atRxPrompt(run));
    run.send("145\r145.6\r");
    ASSERT_EQ(run.waitExit(), ExitStatus::withCode(0));
  }
  ::close(recordFd);
  EXPECT_NE(readFile(record).find("libtinfo"), std::string::npos);
}

}  // namespace
}  // namespace dmcal::test
