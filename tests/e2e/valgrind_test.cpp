// The real binary under Valgrind's memcheck: a redirected run (good lines, rejected lines, the
// end of input, a full device) and a run in a pseudo-terminal (typing, a break, the key wait).
// No error and no leak may be reported. Skipped where Valgrind is not installed, where the binary
// is built with AddressSanitizer (the two cannot run together), and where this Valgrind cannot read
// the binary's debug information (clang 14 writes DWARF 5 forms that Valgrind 3.19 does not know).
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "pty_session.h"
#include "support/process_run.h"
#include "support/scratch_directory.h"
#include "support/test_files.h"

namespace dmcal::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kValgrind = "/usr/bin/valgrind";

std::string logPath(const std::string& name) {
  return tempDir() + "dmcal_valgrind_" + std::to_string(getpid()) + "_" + name;
}

// Valgrind keeps files of its own in TMPDIR, which the caller's environment may not have.
std::pair<std::string, std::string> valgrindTmpdir() {
  return {"TMPDIR", tempDir()};
}

// A Valgrind that cannot read the debug information gives up before the program starts, with
// messages from its debuginfo reader: one short run under it shows whether that happens.
std::optional<std::string> unreadableDebugInfo() {
  const std::string log = logPath("probe");
  ProcessOptions options = dmcalWithInput("");
  options.argv = {kValgrind, "--quiet", "--log-file=" + log, DMCAL_BINARY, "--version"};
  options.env = {valgrindTmpdir()};
  options.timeout = 60s;
  runProcess(options);
  std::istringstream lines(readFile(log));
  unlink(log.c_str());
  for (std::string line; std::getline(lines, line);) {
    if (line.find("dwarf") != std::string::npos || line.find("debuginfo") != std::string::npos) {
      return "this Valgrind cannot read the binary's debug information (\"" + line +
             "\"); build with -gdwarf-4 to run these tests";
    }
  }
  return std::nullopt;
}

// Why Valgrind cannot check this binary, or nothing when it can.
std::optional<std::string> valgrindUnusable() {
  if (access(kValgrind, X_OK) != 0) return "no Valgrind (package valgrind)";
  if (sanitizerBuild()) return "a sanitizer build";
  return unreadableDebugInfo();
}

std::vector<std::string> memcheck(const std::string& log) {
  return {kValgrind,
          "--quiet",
          "--error-exitcode=99",
          "--leak-check=full",
          "--show-leak-kinds=definite,indirect,possible",
          "--errors-for-leak-kinds=definite,indirect,possible",
          std::string("--suppressions=") + DMCAL_TEST_DATA + "/valgrind.supp",
          "--log-file=" + log,
          DMCAL_BINARY};
}

TEST(Valgrind, RedirectedRunsAreClean) {
  if (const auto why = valgrindUnusable()) GTEST_SKIP() << *why;
  struct Case {
    const char* name;
    std::string input;
    StdoutMode out;
    int status;
  };
  const Case cases[] = {
      {"complete", "145\r\n145.6\r\n", StdoutMode::capture, 0},
      {"rejected_and_past_end", "abc\r1e39\r145%\r\x01\r145.6", StdoutMode::capture, 1},
      {"break", "12\x03", StdoutMode::capture, 0},
      {"overflow", "3E38\r\r", StdoutMode::capture, 1},
      {"disk_full", "145\r\n145.6\r\n", StdoutMode::devFull, 1},
  };
  for (const Case& c : cases) {
    const std::string log = logPath(c.name);
    ProcessOptions options = dmcalWithInput(c.input);
    options.argv = memcheck(log);
    options.env = {valgrindTmpdir()};
    options.stdoutMode = c.out;
    options.timeout = 60s;
    const ProcessResult run = runProcess(options);
    ASSERT_TRUE(run.status) << c.name;
    EXPECT_EQ(*run.status, ExitStatus::withCode(c.status)) << c.name << "\n" << readFile(log);
    EXPECT_EQ(readFile(log), "") << c.name;  // --quiet: only errors are written
    unlink(log.c_str());
  }
}

TEST(Valgrind, TerminalRunIsClean) {
  if (const auto why = valgrindUnusable()) GTEST_SKIP() << *why;
  for (const bool brk : {false, true}) {
    const std::string log = logPath(brk ? "pty_break" : "pty_complete");
    PtyOptions options;
    const std::vector<std::string> argv = memcheck(log);
    options.path = argv.front();
    options.args.assign(argv.begin() + 1, argv.end());
    options.env = {{"LC_ALL", "C.UTF-8"}, valgrindTmpdir()};
    PtySession run(options);
    ASSERT_TRUE(run.waitFor(
        [](const PtySession& s) { return s.rowText(12) == "?" && s.cursorColumn() == 3; }, 60s));
    run.send(
        "\x14"
        "abc\r\x1b[A\xe4\xb8\xad\x08\r");
    if (brk) {
      run.send("14\x03");
      ASSERT_TRUE(run.waitForText("Hit any key", 60s));
      for (int i = 0; i < 100 && !run.waitExit(300ms); ++i) run.send("x");
    } else {
      run.send("145\r145.6\r");
    }
    const auto status = run.waitExit(60s);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, ExitStatus::withCode(0)) << readFile(log);
    EXPECT_EQ(readFile(log), "");
    EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
    unlink(log.c_str());
  }
}

}  // namespace
}  // namespace dmcal::test
