// The native program's side of the browser terminal's tests: runs dmcal in an 80 x 25
// pseudo-terminal (xterm-compatible, UTF-8), types each step's keys once the screen shows the
// step's text, and writes everything the program sent to the terminal on standard output, for
// the page's tests to feed into an xterm.js of their own. The exit status is the program's.
// Usage: console_native_log DMCAL [SHOWN KEYS]...
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string_view>

#include "pty_session.h"
#include "support/report_text.h"

namespace {

using namespace std::chrono_literals;

// The key wait after a report drops what is typed during its short pause, so the keys of the
// step that answers it are typed again until the run ends.
std::optional<dmcal::test::ExitStatus> answerKeyWait(dmcal::test::PtySession& run,
                                                     std::string_view keys) {
  for (int i = 0; i < 100; ++i) {
    run.send(keys);
    if (auto status = run.waitExit(100ms)) return status;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc % 2 != 0) {
    std::cerr << "usage: " << argv[0] << " DMCAL [SHOWN KEYS]...\n";
    return 2;
  }
  dmcal::test::PtyOptions options;
  // Keys typed again after the run has ended meet the shell's terminal: no echo, so that they
  // are not mixed into what the program sent.
  options.path = "/bin/sh";
  options.args = {"-c", std::string("stty -echo && exec ") + argv[1]};
  // No TERM: the xterm-compatible sequences, as the page's terminal gets them.
  options.env = {{"LC_ALL", "C.UTF-8"}, {"TERM", ""}};
  dmcal::test::PtySession run(options);
  std::optional<dmcal::test::ExitStatus> status;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string_view shown = argv[i];
    if (!run.waitForText(shown)) {
      std::cerr << "console_native_log: \"" << shown << "\" never shown\n" << run.screenText();
      return 2;
    }
    if (dmcal::test::kHitAnyKey.starts_with(shown)) {
      status = answerKeyWait(run, argv[i + 1]);
      break;
    }
    run.send(argv[i + 1]);
  }
  if (!status) status = run.waitExit();
  std::cout << run.rawLog() << std::flush;
  if (!status) {
    std::cerr << "console_native_log: the run did not end\n" << run.screenText();
    return 2;
  }
  return status->exited ? status->code : 128 + status->signal;
}
