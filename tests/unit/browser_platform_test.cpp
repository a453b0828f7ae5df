// The browser page's platform, built natively with a scripted page in place of the page's side
// (page_terminal): the whole program runs on it as it runs in the page, its screen is read
// through libvterm, and its keys go through the keyboard handler's table as a terminal's do.
#include "console/platform/browser/browser_platform.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "../e2e/emulated_screen.h"
#include "calc/program_run.h"
#include "console/platform/browser/page_terminal.h"
#include "support/report_text.h"
#include "support/test_files.h"

namespace {

// The page: what the program shows, and the keys typed there, one chunk at each wait for them
// that has no time limit. A wait with a limit finds nothing typed, so that a lone Esc or a cut
// sequence falls due as it does when the user types nothing more.
struct ScriptedPage {
  std::deque<std::string> chunks;
  std::string typed;
  std::string shown;
  std::vector<int> limits;  // of every wait, -1 for none
  std::vector<bool> holds;  // each pause's start (true) and end (false)
  int pauses = 0;           // the short pause before the key wait
  bool idle = false;        // the program waited for a key after the last chunk
};

ScriptedPage* scripted = nullptr;

// A key wait after the script's last chunk: the run cannot go on.
struct PageIdle {};

}  // namespace

namespace dmcal::page_terminal {

void show(std::string_view bytes) {
  scripted->shown += bytes;
}

std::string takeTyped() {
  return std::exchange(scripted->typed, {});
}

void waitForTyping(int milliseconds) {
  scripted->limits.push_back(milliseconds);
  if (milliseconds >= 0) return;
  if (scripted->chunks.empty()) {
    scripted->idle = true;
    throw PageIdle{};
  }
  scripted->typed += scripted->chunks.front();
  scripted->chunks.pop_front();
}

void held(bool paused) {
  scripted->holds.push_back(paused);
}

void pause(int) {
  ++scripted->pauses;
}

void report(std::string_view) {}

}  // namespace dmcal::page_terminal

namespace dmcal::test {
namespace {

struct PageRun {
  int status = -1;
  std::string screen;
  ScriptedPage page;
};

PageRun runOnPage(std::deque<std::string> chunks) {
  PageRun run;
  run.page.chunks = std::move(chunks);
  scripted = &run.page;
  try {
    run.status = runProgram<BrowserPlatform>();
  } catch (const PageIdle&) {
  }
  scripted = nullptr;
  EmulatedScreen screen(25, 80);
  screen.feed(run.page.shown);
  run.screen = screen.screenText();
  return run;
}

TEST(BrowserPlatform, TheProgramsRunGivesTheResultScreen) {
  const PageRun run = runOnPage({"145\r", "145.6\r"});
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(run.page.idle);
  EXPECT_EQ(run.screen, golden("result_145_145.6.txt"));
}

// Ctrl+S holds the run, which the page is told of; the key that ends the pause is not typed
// into the line. A lone Esc erases the line once its time is up, with the wait for it limited.
// Ctrl+Z does nothing: the page has no job control.
TEST(BrowserPlatform, PauseEscAndCtrlZAsAtATerminal) {
  const PageRun run = runOnPage({"1", "\x13", "9", "\x1a", "45\r", "77", "\x1b", "145.6\r"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.screen, golden("result_145_145.6.txt"));
  EXPECT_EQ(run.page.holds, (std::vector<bool>{true, false}));
  bool limited = false;
  for (int limit : run.page.limits) {
    EXPECT_LE(limit, KeyDecoder::kLoneEscTimeout.count());
    limited = limited || limit >= 0;
  }
  EXPECT_TRUE(limited) << "no wait had the lone Esc's time limit";
}

// A break in the line, then the key wait after it, which takes a fresh key after its short
// pause.
TEST(BrowserPlatform, CtrlCBreaksAndTheKeyWaitEndsTheRun) {
  const PageRun run = runOnPage({"12", "\x03", "x"});
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(run.page.idle);
  EXPECT_EQ(run.page.pauses, 1);
  EXPECT_NE(run.screen.find("? 12*Break*\n" + kHitAnyKey + "\n"), std::string::npos) << run.screen;
}

}  // namespace
}  // namespace dmcal::test
