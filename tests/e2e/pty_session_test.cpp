// The harness itself, shown with small shell commands: what a program draws, the cursor, the
// keyboard, redirection, signals, stops and exit statuses all come through as they happen.
#include "pty_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "support/scratch_directory.h"
#include "support/test_files.h"

namespace dmcal::test {
namespace {

// The script runs as `/bin/sh -c script`; args leaves out argv[0], as PtyOptions wants. The other
// options keep their defaults (25 by 80, foreground job), so a test that needs more changes the
// result before it builds the session.
PtyOptions shell(std::string script) {
  PtyOptions o;
  o.path = "/bin/sh";
  o.args = {"-c", std::move(script)};
  return o;
}

// The process id keeps test processes that run at the same time apart; within one process the same
// name gives the same path.
std::string tempPath(std::string_view name) {
  return tempDir() + "pty_session_" + std::string(name) + "_" + std::to_string(getpid());
}

TEST(PtySession, ReadsRowsOfTheScreenAndEveryByte) {
  PtySession s(shell("printf 'hello\\nworld'"));
  ASSERT_TRUE(s.started());
  // The end comes first: only after waitExit() has all output been read, so the screen and the log
  // are complete below.
  ASSERT_EQ(s.waitExit(), ExitStatus::withCode(0));
  EXPECT_EQ(s.rowText(1), "hello");
  EXPECT_EQ(s.rowText(2), "world");
  EXPECT_EQ(s.rawLog(), "hello\r\nworld");  // the terminal's own ONLCR
  // 5 for "hello", 2 for CR LF and 5 for "world".
  EXPECT_EQ(s.bytesReceived(), 12u);
  // How the output is split into reads is up to timing, so only a lower bound holds.
  EXPECT_GE(s.chunksReceived(), 1u);
}

TEST(PtySession, WideCharactersTakeTwoCells) {
  // The doubled backslashes leave the octal escapes to the shell's printf: 345 267 236 are the
  // UTF-8 bytes E5 B7 9E, U+5DDE.
  PtySession s(shell("printf '\\345\\267\\236|a'"));  // 州|a
  ASSERT_EQ(s.waitExit(), ExitStatus::withCode(0));
  EXPECT_EQ(s.rowText(1), "\u5DDE|a");
  EXPECT_EQ(s.cell(1, 1).chars, "\u5DDE");
  EXPECT_EQ(s.cell(1, 1).width, 2);
  // The right half of the wide character is a cell of its own with width 0, which puts "|" in
  // column 3.
  EXPECT_EQ(s.cell(1, 2).width, 0);
  EXPECT_EQ(s.cell(1, 3).chars, "|");
}

TEST(PtySession, CursorPositionVisibilityAndShape) {
  struct Case {
    std::string script;
    int row, column;
    bool visible;
    int shape;
  };
  // ESC[row;columnH counts from 1, ESC[?25l hides the cursor, and "4 q" and "2 q" choose underline
  // and block. 25;80 is the last cell of the default screen.
  const Case cases[] = {
      {"printf '\\033[5;10H\\033[?25l\\033[4 q'", 5, 10, false, VTERM_PROP_CURSORSHAPE_UNDERLINE},
      {"printf '\\033[25;80H\\033[2 q'", 25, 80, true, VTERM_PROP_CURSORSHAPE_BLOCK},
  };
  for (const Case& c : cases) {
    PtySession s(shell(c.script));
    ASSERT_EQ(s.waitExit(), ExitStatus::withCode(0));
    EXPECT_EQ(s.cursorRow(), c.row) << c.script;
    EXPECT_EQ(s.cursorColumn(), c.column) << c.script;
    EXPECT_EQ(s.cursorVisible(), c.visible) << c.script;
    EXPECT_EQ(s.cursorShape(), c.shape) << c.script;
  }
}

TEST(PtySession, ExitStatusOrSignal) {
  struct Case {
    std::string script;
    ExitStatus status;
  };
  // $$ is the script's own shell, so the program itself dies by the signal, which has to stay
  // distinct from an exit code.
  const Case cases[] = {
      {"exit 3", ExitStatus::withCode(3)},
      {"kill -TERM $$", ExitStatus::bySignal(SIGTERM)},
      {"kill -HUP $$", ExitStatus::bySignal(SIGHUP)},
  };
  for (const Case& c : cases) {
    PtySession s(shell(c.script));
    const std::optional<ExitStatus> status = s.waitExit();
    ASSERT_TRUE(status) << c.script;
    EXPECT_EQ(*status, c.status) << c.script << ": " << toString(*status);
  }
  // A path that cannot be run still yields an ordinary end: code 127, the one shells use for a
  // command not found.
  PtyOptions missing;
  missing.path = "/nonexistent/program";
  PtySession s(missing);
  EXPECT_EQ(s.waitExit(), ExitStatus::withCode(127));
}

TEST(PtySession, KeyboardReachesTheProgram) {
  PtySession s(shell("read x; printf 'got:%s' \"$x\""));
  // No wait is needed first: the terminal queues typed input until `read` asks for it, and its
  // default settings turn the CR into the newline that ends the line.
  s.send("145\r");
  EXPECT_TRUE(s.waitForText("got:145"));
  EXPECT_EQ(s.waitExit(), ExitStatus::withCode(0));
  EXPECT_EQ(s.rowText(1), "145");  // the terminal's echo in its default settings
}

TEST(PtySession, CtrlCInterruptsTheForegroundJob) {
  // With exec, sleep takes over the shell's process, so the status is that of the very process
  // that Ctrl+C interrupts.
  PtySession s(shell("printf ready; exec sleep 30"));
  ASSERT_TRUE(s.waitForText("ready"));
  s.send("\x03");
  EXPECT_EQ(s.waitExit(), ExitStatus::bySignal(SIGINT));
}

TEST(PtySession, SignalsReachTheProgram) {
  // The trap is set before "ready" is printed; a SIGUSR1 that came earlier would kill the shell.
  // The sleeps are short because a shell runs a trap only once its current command has ended.
  PtySession s(
      shell("trap 'printf caught; exit 5' USR1; printf ready; while :; do sleep 0.05; done"));
  ASSERT_TRUE(s.waitForText("ready"));
  s.signal(SIGUSR1);
  EXPECT_TRUE(s.waitForText("caught"));
  EXPECT_EQ(s.waitExit(), ExitStatus::withCode(5));
}

TEST(PtySession, CtrlZStopsTheProgramAndItGoesOnWhenContinued) {
  PtySession s(shell("printf ready; read x; printf 'then:%s' \"$x\""));
  ASSERT_TRUE(s.waitForText("ready"));
  s.send("\x1a");
  // The stop has to be seen before SIGCONT is sent: a continue that overtook it would do nothing,
  // and the program would then stay stopped.
  ASSERT_TRUE(s.waitStopped());
  s.signal(SIGCONT);
  s.send("z\r");
  EXPECT_TRUE(s.waitForText("then:z"));
  EXPECT_EQ(s.waitExit(), ExitStatus::withCode(0));
}

TEST(PtySession, ResizeSendsSigwinch) {
  PtySession s(shell("trap 'stty size' WINCH; printf 'ready\\n'; while :; do sleep 0.05; done"));
  ASSERT_TRUE(s.waitForText("ready"));
  s.resize(30, 100);
  EXPECT_TRUE(s.waitForText("30 100"));
  // The script loops forever, so the test has to end it; SIGKILL cannot be trapped.
  s.signal(SIGKILL);
  EXPECT_EQ(s.waitExit(), ExitStatus::bySignal(SIGKILL));
}

TEST(PtySession, RedirectedStandardInputAndOutputKeepTheTerminal) {
  const std::string in = tempPath("in");
  const std::string out = tempPath("out");
  // The temporary stream closes at the end of this statement, so the line is in the file before
  // the program opens it.
  std::ofstream(in) << "from the file\n";
  // `read` and `echo` use the redirected files, while the two reports go to /dev/tty. Each is
  // printed only if its descriptor is not a terminal, so row 1 shows both redirections.
  PtyOptions o = shell(
      "read x; echo \"$x\"; [ -t 0 ] || printf 'in:file ' >/dev/tty; "
      "[ -t 1 ] || printf 'out:file' >/dev/tty");
  o.stdinFile = in;
  o.stdoutFile = out;
  PtySession s(o);
  ASSERT_EQ(s.waitExit(), ExitStatus::withCode(0));
  EXPECT_EQ(s.rowText(1), "in:file out:file");
  EXPECT_EQ(readFile(out), "from the file\n");
  std::remove(in.c_str());
  std::remove(out.c_str());
}

TEST(PtySession, TerminalSettingsBeforeAndAfter) {
  PtySession untouched(shell("true"));
  ASSERT_EQ(untouched.waitExit(), ExitStatus::withCode(0));
  ASSERT_TRUE(untouched.termiosAfter());
  EXPECT_TRUE(sameTermios(untouched.termiosBefore(), *untouched.termiosAfter()));

  // The settings are reported as the program left them: `raw` clears ICANON and `-echo` clears
  // ECHO, and both are still off after the end.
  PtySession changed(shell("stty raw -echo"));
  ASSERT_EQ(changed.waitExit(), ExitStatus::withCode(0));
  ASSERT_TRUE(changed.termiosAfter());
  EXPECT_FALSE(sameTermios(changed.termiosBefore(), *changed.termiosAfter()));
  EXPECT_EQ(changed.termiosAfter()->c_lflag & (ICANON | ECHO), 0u);
}

}  // namespace
}  // namespace dmcal::test
