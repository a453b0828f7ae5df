// The terminal stays as the user had it, however a run ends or is interrupted: by any signal
// that ends a process, by Ctrl+Z where the shell has no job control, and when batch runs start
// side by side or in the background from an interactive terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>

#include "pty_session.h"
#include "run_steps.h"
#include "support/report_text.h"
#include "support/scratch_directory.h"
#include "support/test_files.h"

namespace dmcal::test {
namespace {

// "14" stands typed at the RX prompt: the line goes on to 145 and is accepted, TX 145.6 ends the
// run, and the terminal is as it was.
void finishAfterTyping14(PtySession& run) {
  run.send("5\r");
  ASSERT_TRUE(run.waitFor([](const PtySession& s) { return s.rowText(14) == "?"; }));
  EXPECT_EQ(run.rowText(12), "? 145");
  run.send("145.6\r");
  const auto status = run.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(0));
  EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
}

// Every signal whose default action ends the process, sent while the final key wait has the
// terminal raw and the cursor hidden.
TEST(EndingSignals, EachRestoresTheTerminalAndEndsTheRunByItself) {
  const int signals[] = {SIGTERM, SIGHUP,    SIGQUIT,   SIGABRT,  SIGUSR1,      SIGUSR2,
                         SIGALRM, SIGVTALRM, SIGPROF,   SIGXCPU,  SIGSYS,       SIGTRAP,
                         SIGIO,   SIGPWR,    SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
  for (int sig : signals) {
    SCOPED_TRACE(sig);
    PtySession run(utf8Terminal());
    ASSERT_TRUE(atRxPrompt(run));
    run.send("\x03");
    ASSERT_TRUE(run.waitFor([](const PtySession& s) {
      return s.screenText().find(kHitAnyKey) != std::string::npos && !s.cursorVisible();
    }));
    run.signal(sig);
    const auto status = run.waitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, ExitStatus::bySignal(sig));
    ASSERT_TRUE(run.termiosAfter());
    EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
    EXPECT_TRUE(run.cursorVisible());
  }
}

// As `sh -c dmcal`, `setsid dmcal` or a terminal window's own command runs it: the process group
// is orphaned and the kernel drops the stop that Ctrl+Z asks for. The run goes on at once, raw.
TEST(Suspend, WithoutJobControlCtrlZLeavesTheLineWorking) {
  PtyOptions options = utf8Terminal();
  options.job = Job::noJobControl;
  PtySession run(options);
  ASSERT_TRUE(atRxPrompt(run));
  run.send("14");
  ASSERT_TRUE(run.waitForText("? 14"));
  const std::size_t before = run.bytesReceived();
  run.send("\x1A");
  // The screen is drawn again (the editor's cursor shape is sent anew), with the bell: the
  // program cannot be suspended here.
  ASSERT_TRUE(run.waitFor([before](const PtySession& s) {
    return s.rawLog().find("\x1b[4 q", before) != std::string::npos;
  }));
  EXPECT_NE(run.rawLog().find('\a', before), std::string::npos);
  EXPECT_EQ(run.rowText(12), "? 14");
  finishAfterTyping14(run);
}

// A hundred batch runs at once from a shell in the terminal, each with both standard handles
// redirected: none of them takes the terminal, so none can leave it raw for the others.
TEST(BatchFromATerminal, HundredParallelRunsLeaveItsSettingsAlone) {
  test::ScratchDirectory dir("dmcal_parallel");
  const std::string input = dir.file("in");
  std::ofstream(input, std::ios::binary) << "145\r\n145.6\r\n";
  std::vector<std::string> outs;
  for (int i = 0; i < 100; ++i) outs.push_back(dir.file("out." + std::to_string(i)));
  PtyOptions options = utf8Terminal();
  options.path = "/bin/sh";
  options.args = {"-c", "for i in $(seq 0 99); do \"$0\" <\"$1\" >\"$2.$i\" & done; wait",
                  DMCAL_BINARY, input, outs.front().substr(0, outs.front().size() - 2)};
  PtySession run(options);
  const auto status = run.waitExit(std::chrono::seconds(60));
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(0));
  ASSERT_TRUE(run.termiosAfter());
  EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
  // Nothing reached the terminal: the screens went nowhere, the results to their files.
  EXPECT_EQ(run.bytesReceived(), 0u);
  const std::string expected = golden("run_145_145.6.txt");
  for (const std::string& out : outs) EXPECT_EQ(readFile(out), expected) << out;
}

// `dmcal <in >out &`: a background job that never needs the terminal finishes by itself.
TEST(BatchFromATerminal, BackgroundRunCompletes) {
  test::ScratchDirectory dir("dmcal_background");
  PtyOptions options = utf8Terminal();
  options.job = Job::background;
  options.stdinFile = dir.file("in");
  options.stdoutFile = dir.file("out");
  std::ofstream(options.stdinFile, std::ios::binary) << "145\r\n145.6\r\n";
  PtySession run(options);
  const auto status = run.waitExit();
  ASSERT_TRUE(status) << "stopped: the run touched the terminal from the background";
  EXPECT_EQ(*status, ExitStatus::withCode(0));
  EXPECT_EQ(readFile(options.stdoutFile), golden("run_145_145.6.txt"));
  EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
}

// `dmcal <in &` with the screen on the terminal: the job waits for the terminal, drawing nothing
// and not stopped, and runs once the shell gives it the foreground.
TEST(BackgroundRun, WaitsForTheForegroundWithoutStopping) {
  test::ScratchDirectory dir("dmcal_foreground");
  PtyOptions options = utf8Terminal();
  options.job = Job::background;
  options.stdinFile = dir.file("in");
  std::ofstream(options.stdinFile, std::ios::binary) << "145\r\n145.6\r\n";
  PtySession run(options);
  run.pumpFor(std::chrono::milliseconds(300));
  ASSERT_FALSE(run.waitStopped(std::chrono::milliseconds(0)));
  EXPECT_EQ(run.bytesReceived(), 0u);
  run.foreground();
  const auto status = run.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(0));
  EXPECT_EQ(run.screenText(), golden("result_145_145.6.txt"));
  EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
}

// Ctrl+Z, then `bg`: the run goes on in the background without touching the terminal (which
// would stop it again), and takes it back at `fg`, where the line is typed on.
TEST(BackgroundRun, ContinuedInTheBackgroundWaitsForTheForeground) {
  PtySession run(utf8Terminal());
  ASSERT_TRUE(atRxPrompt(run));
  run.send("14");
  ASSERT_TRUE(run.waitForText("? 14"));
  run.send("\x1A");
  ASSERT_TRUE(run.waitStopped());
  const std::size_t stopped = run.bytesReceived();
  run.background();
  run.pumpFor(std::chrono::milliseconds(300));
  ASSERT_FALSE(run.waitStopped(std::chrono::milliseconds(0))) << "stopped again in the background";
  EXPECT_EQ(run.bytesReceived(), stopped);
  run.foreground();
  ASSERT_TRUE(run.waitFor([stopped](const PtySession& s) {
    return s.rawLog().find("\x1b[4 q", stopped) != std::string::npos;
  }));
  finishAfterTyping14(run);
}

}  // namespace
}  // namespace dmcal::test
