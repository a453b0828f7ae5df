// The real binary under Valgrind's memcheck: a redirected run (good lines, rejected lines, the
// end of input, a full device) and a run in a pseudo-terminal (typing, a break, the key wait).
// No error and no leak may be reported. Skipped where Valgrind is not installed or the binary is
// built with AddressSanitizer (the two cannot run together).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "process_run.h"
#include "pty_session.h"

namespace dmcal::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kValgrind = "/usr/bin/valgrind";

std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool valgrindUsable() {
  struct stat st {};
  if (stat(kValgrind, &st) != 0) return false;
  return fileText(DMCAL_BINARY).find("__asan_init") == std::string::npos;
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

std::string logPath(const std::string& name) {
  return ::testing::TempDir() + "dmcal_valgrind_" + std::to_string(getpid()) + "_" + name;
}

TEST(Valgrind, RedirectedRunsAreClean) {
  if (!valgrindUsable()) GTEST_SKIP() << "no Valgrind, or a sanitizer build";
  struct Case {
    const char* name;
    std::string input;
    StdoutMode out;
    int status;
  };
  const Case cases[] = {
      {"complete", "145\r\n145.6\r\n", StdoutMode::capture, 0},
      {"rejected_and_past_end", "abc\r1e39\r145%\r\x01\r145.6", StdoutMode::capture, 0},
      {"break", "12\x03", StdoutMode::capture, 0},
      {"overflow", "3E38\r\r", StdoutMode::capture, 0},
      {"disk_full", "145\r\n145.6\r\n", StdoutMode::devFull, 1},
  };
  for (const Case& c : cases) {
    const std::string log = logPath(c.name);
    ProcessOptions options = dmcalWithInput(c.input);
    options.argv = memcheck(log);
    options.stdoutMode = c.out;
    options.timeout = 60s;
    const ProcessResult run = runProcess(options);
    ASSERT_TRUE(run.status) << c.name;
    EXPECT_EQ(*run.status, ExitStatus::withCode(c.status)) << c.name << "\n" << fileText(log);
    EXPECT_EQ(fileText(log), "") << c.name;  // --quiet: only errors are written
    unlink(log.c_str());
  }
}

TEST(Valgrind, TerminalRunIsClean) {
  if (!valgrindUsable()) GTEST_SKIP() << "no Valgrind, or a sanitizer build";
  for (const bool brk : {false, true}) {
    const std::string log = logPath(brk ? "pty_break" : "pty_complete");
    PtyOptions options;
    const std::vector<std::string> argv = memcheck(log);
    options.path = argv.front();
    options.args.assign(argv.begin() + 1, argv.end());
    options.env = {{"LC_ALL", "C.UTF-8"}};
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
    EXPECT_EQ(*status, ExitStatus::withCode(0)) << fileText(log);
    EXPECT_EQ(fileText(log), "");
    EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
    unlink(log.c_str());
  }
}

}  // namespace
}  // namespace dmcal::test
