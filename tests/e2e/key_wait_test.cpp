// The key wait after a report ("Hit any key to return to system") when the key pressed there is
// the pause key: the keyboard takes it and it does not end the wait, and the wait stays a wait:
// the program does not spin round it, redrawing the screen each time. (Ctrl+C is a key there, as
// it is in the line editor, and ends the wait.)
#include <gtest/gtest.h>
#include <unistd.h>

#include "grid_replay.h"
#include "pty_session.h"
#include "support/report_text.h"
#include "support/scratch_directory.h"

namespace dmcal::test {
namespace {

TEST(KeyWait, EventKeysLeaveTheWaitBlocked) {
  const std::string grid = tempDir() + "dmcal_key_wait_" + std::to_string(getpid());
  unlink(grid.c_str());
  PtyOptions options;
  options.path = DMCAL_BINARY;
  options.env = {{"LC_ALL", "C.UTF-8"}, {"DMCAL_DEBUG_GRID", grid}};
  PtySession run(options);
  ASSERT_TRUE(run.waitForText("?"));
  run.send("\x03");
  ASSERT_TRUE(run.waitForText(kHitAnyKey));
  for (const char* key : {"\x13", "\x13", "\x13"}) {  // Ctrl+S
    run.send(key);
    run.pumpFor(std::chrono::milliseconds(150));
    ASSERT_FALSE(run.waitExit(std::chrono::milliseconds(0))) << "the pause key ended the wait";
  }
  std::string error;
  const std::size_t presents = readGridDump(grid, error).size();
  // Each wake-up presents once; a spinning wait would have presented thousands of times.
  EXPECT_LT(presents, 20u);
  run.send("x");
  const auto status = run.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(0));
  EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
  unlink(grid.c_str());
}

}  // namespace
}  // namespace dmcal::test
