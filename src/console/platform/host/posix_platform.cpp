#include "console/platform/host/posix_platform.h"

#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "console/platform/host/fd_wait.h"
#include "console/platform/host/grid_dump.h"
#include "console/platform/host/keyboard_thread.h"
#include "console/platform/host/signals.h"
#include "console/platform/host/standard_handles.h"
#include "console/platform/host/terminal.h"
#include "console/platform/host/terminfo_entry.h"
#include "console/platform/keyboard/key_decoder.h"
#include "console/platform/screen/terminal_charset.h"
#include "console/platform/screen/terminal_mirror.h"

namespace dmcal {
namespace {

// The text window needs at least one row above the function-key row; a terminal with a single
// row shows the top of a two-row grid.
constexpr int kMinRows = 2;

void restoreTerminalFromSignal() {
  Terminal::restoreFromSignal();
}

// The first thing the platform does: closed standard handles are filled before anything opens.
bool standardInputIsTerminal() {
  reserveStandardHandles();
  return ::isatty(STDIN_FILENO) == 1;
}

}  // namespace

// Everything that exists only when a terminal is the screen. Members go down in the reverse of
// their order here: raw mode first, then the keyboard, then the signal handlers. Raw mode lies
// wholly inside the time the handlers are in, so a Ctrl+C or Ctrl+Z typed while the run starts
// or ends never meets the default action with the terminal still raw; and the handlers go last,
// so the time in which that action ends the process is only the return from main.
struct PosixPlatform::Display {
  Display(Terminal tty, KeyboardEvents& events)
      : terminal(std::move(tty)),
        charset(environmentCharset()),
        entry(readTerminalEntry(std::getenv("TERM"), terminal.fd())),
        mirror(CellEncoder(charset), TerminalCodes(entry.screen)) {
    keyboard = std::make_unique<KeyboardThread>(terminal.fd(),
                                                KeyDecoder(charset.family, entry.keys), events);
    Terminal::setRestoreSequence(mirror.codes().restoreSequence());
    signals.emplace(keyboard->wakeFd(), restoreTerminalFromSignal, nullptr);
    if (std::optional<Terminal::RawMode> mode = terminal.enterRawMode())
      raw.emplace(std::move(*mode));
  }

  Terminal terminal;
  TerminalCharset charset;
  TerminalEntry entry;
  TerminalMirror mirror;
  std::optional<SignalGuard> signals;  // up after the keyboard: it needs its wake-up pipe
  std::unique_ptr<KeyboardThread> keyboard;
  std::optional<Terminal::RawMode> raw;
  std::string frame;
};

PosixPlatform::PosixPlatform()
    : stdinTty_(standardInputIsTerminal()),
      stdoutTty_(::isatty(STDOUT_FILENO) == 1),
      display_([this]() -> std::unique_ptr<Display> {
        std::optional<Terminal> tty = Terminal::openScreen();
        if (!tty) return nullptr;
        return std::make_unique<Display>(std::move(*tty), events_);
      }()),
      grid_(display_ ? display_->terminal.size().columns : 80,
            display_ ? std::max(display_->terminal.size().rows, kMinRows) : 25),
      out_(STDOUT_FILENO),
      printer_(std::getenv("DMCAL_PRINTER")) {
  // Without a terminal nothing handles signals but this: a closed pipe must show as EPIPE.
  if (!display_) ::signal(SIGPIPE, SIG_IGN);
}

PosixPlatform::~PosixPlatform() {
  if (!display_) return;
  // Whatever ended the run, the cursor comes back in the terminal's own shape.
  grid_.cursorShape = CursorShape::terminalDefault;
  present();
}

// Every operation that can block shows the screen as it stands first: a slow pipe on standard
// input, a full one on standard output, a stopped printer leave the user looking at the run.

bool PosixPlatform::stdinReady() {
  return readyNow(STDIN_FILENO, POLLIN);
}

bool PosixPlatform::readStdinByte(std::uint8_t& byte) {
  if (display_ && !stdinReady()) present();
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n == 1) return true;
    if (n == 0) return false;  // the end of input, and only this
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    present();
    waitUntilReady(STDIN_FILENO, POLLIN);
  }
}

DeviceResult PosixPlatform::writeStdout(const std::uint8_t* bytes, std::size_t count) {
  if (!out_.holds(count)) [[unlikely]]
    present();
  return out_.write(bytes, count);
}

DeviceResult PosixPlatform::writePrinter(std::uint8_t byte) {
  if (display_ && !printer_.ready()) present();
  return printer_.write(byte);
}

void PosixPlatform::writeStderr(const std::uint8_t* bytes, std::size_t count) {
  writeAllTo(STDERR_FILENO, bytes, count);
}

void PosixPlatform::present() {
  if (!display_) {
    bellPending_ = false;
    return;
  }
  std::string& frame = display_->frame;
  frame.clear();
  display_->mirror.render(grid_, frame);
  if (bellPending_ || display_->keyboard->typeAhead().takeOverflow()) {
    display_->mirror.codes().bell(frame);
  }
  bellPending_ = false;
  dumpGridIfAsked(grid_, frame.size());
  if (frame.empty()) return;
  if (display_->terminal.writeAll(frame) != 0) hangUp();
}

bool PosixPlatform::keyAvailable() {
  return display_ && display_->keyboard->typeAhead().available();
}

Key PosixPlatform::takeKey() {
  return display_ ? display_->keyboard->typeAhead().take() : Key{};
}

void PosixPlatform::waitFor(bool keys) {
  for (;;) {
    present();
    switch (display_->keyboard->typeAhead().wait(keys)) {
      case Wake::key:
      case Wake::event:
        return;
      case Wake::redraw:
        if (display_->raw) display_->raw->reapply();
        display_->mirror.setVisibleSize(display_->terminal.size().rows,
                                        display_->terminal.size().columns);
        display_->mirror.invalidate();
        continue;
      case Wake::hangUp:
        hangUp();
    }
  }
}

WaitResult PosixPlatform::waitForKeyOrEvent() {
  // With no keyboard, no key ever comes; the caller only waits when a terminal reads keys.
  if (!display_) hangUp();
  waitFor(true);
  return keyAvailable() ? WaitResult::key : WaitResult::event;
}

void PosixPlatform::waitForEvent() {
  if (!display_) hangUp();
  waitFor(false);
}

void PosixPlatform::flushKeys() {
  if (display_) display_->keyboard->typeAhead().clear();
}

void PosixPlatform::setLineOpen(bool open) {
  if (display_) display_->keyboard->setLineOpen(open);
}

void PosixPlatform::shortPause() {
  const timespec pause{0, 200'000'000};
  ::nanosleep(&pause, nullptr);
}

DeviceResult PosixPlatform::flush() {
  present();
  return out_.flush();
}

// The terminal went away: end as a hang-up would, with nothing left to restore on it.
void PosixPlatform::hangUp() {
  display_.reset();
  // What a redirected standard output was given still reaches it.
  out_.flush();
  ::signal(SIGHUP, SIG_DFL);
  ::raise(SIGHUP);
  std::_Exit(129);
}

}  // namespace dmcal
