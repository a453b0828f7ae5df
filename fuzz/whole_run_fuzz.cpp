// A whole run of the program on the in-memory platform with the fuzzer's bytes as redirected
// standard input. The first byte chooses where standard output goes (bit 0: the screen) and,
// with the next two, the screen's size; the rest is standard input, or, with bit 1 also set,
// keys typed at the keyboard (printer echo, pause and break keys included).
//
// Every run must end by itself with status 0 (a keyboard run may also stop because its keys ran
// out). A redirected standard output must be a well-formed run (tests/support/redirected_stream.h);
// with the screen as standard output nothing reaches the stream and the cursor stays on the
// screen.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calc/main_program.h"
#include "console/errors/errors.h"
#include "console/lifecycle/lifecycle.h"
#include "console/runtime.h"
#include "support/memory_platform.h"
#include "support/redirected_stream.h"

namespace {

[[noreturn]] void failRun(const std::string& why) {
  std::fprintf(stderr, "whole run: %s\n", why.c_str());
  std::abort();
}

struct Setup {
  bool consoleOut = false;
  bool keyboard = false;
  int width = 80;
  int height = 25;
  std::string input;
};

Setup setupFrom(const std::uint8_t* data, std::size_t size) {
  Setup setup;
  std::size_t header = 0;
  if (size >= 3 && (data[0] & 0x01) != 0) {
    setup.consoleOut = true;
    setup.keyboard = (data[0] & 0x02) != 0;
    setup.width = 1 + data[1] % 255;
    setup.height = 2 + data[2] % 254;  // the text window needs a row above the key line
    header = 3;
  } else if (size >= 1) {
    header = 1;
  }
  setup.input.assign(reinterpret_cast<const char*>(data) + header, size - header);
  return setup;
}

void checkScreen(const dmcal::Runtime& state, const dmcal::MemoryPlatform& host) {
  const dmcal::OutputState& out = state.out;
  if (!host.stdoutBytes.empty()) failRun("the screen run wrote to the stream");
  if (out.cursorRow < 1 || out.cursorRow > std::max(out.height - 1, 1)) {
    failRun("cursor row " + std::to_string(out.cursorRow) + " off the text window");
  }
  if (out.cursorColumn < 1 || out.cursorColumn > out.width + 1) {
    failRun("cursor column " + std::to_string(out.cursorColumn) + " off the row");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Setup setup = setupFrom(data, size);
  dmcal::Runtime state;
  dmcal::RuntimeScope scope(state);
  dmcal::MemoryPlatform host(setup.width, setup.height);
  host.consoleIn = setup.keyboard;
  host.consoleOut = setup.consoleOut;
  if (setup.keyboard) {
    host.type(setup.input);
  } else {
    host.stdinBytes = setup.input;
  }
  int status = -1;
  try {
    dmcal::startUp(host, dmcal::mainModule());
    status = dmcal::runMainProgram();
  } catch (const dmcal::RunEnded& end) {
    status = end.status;
  } catch (const dmcal::ScriptExhausted&) {
    if (!setup.keyboard) failRun("waited for a key with no keyboard");
    status = 0;
  }
  // END or a break (0), or an error report (every input may end in one).
  if (status != 0 && status != dmcal::kReportedErrorStatus)
    failRun("status " + std::to_string(status));
  if (!host.stderrBytes.empty()) failRun("wrote to standard error");
  if (setup.consoleOut) {
    checkScreen(state, host);
    return 0;
  }
  const dmcal::test::StreamCheck check = dmcal::test::checkRedirectedStream(host.stdoutBytes);
  if (!check.ok()) failRun("malformed stream: " + check.error);
  if (check.ending == dmcal::test::RunEnding::none) failRun("the stream shows no ending");
  return 0;
}
