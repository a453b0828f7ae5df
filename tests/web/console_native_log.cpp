// The native program's side of the browser terminal's tests: runs dmcal in an 80 x 25
// pseudo-terminal (xterm-compatible, UTF-8), types each step's keys once the screen shows the
// step's text, and writes everything the program sent to the terminal on standard output, for
// the page's tests to feed into an xterm.js of their own. The exit status is the program's.
// Usage: console_native_log DMCAL [SHOWN KEYS]...
#include <cstdio>
#include <iostream>

#include "pty_session.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc % 2 != 0) {
    std::cerr << "usage: " << argv[0] << " DMCAL [SHOWN KEYS]...\n";
    return 2;
  }
  dmcal::test::PtyOptions options;
  options.path = argv[1];
  // No TERM: the xterm-compatible sequences, as the page's terminal gets them.
  options.env = {{"LC_ALL", "C.UTF-8"}, {"TERM", ""}};
  dmcal::test::PtySession run(options);
  for (int i = 2; i + 1 < argc; i += 2) {
    if (!run.waitForText(argv[i])) {
      std::cerr << "console_native_log: \"" << argv[i] << "\" never shown\n" << run.screenText();
      return 2;
    }
    run.send(argv[i + 1]);
  }
  const auto status = run.waitExit();
  std::cout << run.rawLog() << std::flush;
  if (!status) {
    std::cerr << "console_native_log: the run did not end\n" << run.screenText();
    return 2;
  }
  return status->exited ? status->code : 128 + status->signal;
}
