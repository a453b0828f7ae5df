#include "console/platform/host/posix_platform.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "console/platform/host/grid_dump.h"
#include "console/platform/host/keyboard_thread.h"
#include "console/platform/host/signals.h"
#include "console/platform/host/terminal.h"
#include "console/platform/host/terminfo_entry.h"
#include "console/platform/keyboard/key_decoder.h"
#include "console/platform/screen/terminal_mirror.h"
#include "posix/break_latch.h"
#include "posix/descriptor_io.h"
#include "posix/files.h"
#include "posix/process_calls.h"
#include "posix/signal_dispositions.h"
#include "posix/terminal_calls.h"
#include "text/terminal_charset.h"

namespace dmcal {
namespace {

// The text window needs at least one row above the function-key row; a terminal with a single
// row shows the top of a two-row grid.
constexpr int kMinRows = 2;

void restoreTerminalFromSignal() {
  Terminal::restoreFromSignal();
}

// The first thing the platform does: closed standard handles are filled (with /dev/null, read-only)
// before anything else opens a file. Otherwise the first descriptor the run opens (the terminal,
// the keyboard's wake-up pipe, the printer) would take the number, and standard input would read
// the pipe, or standard output write its stream into the terminal under the mirror. Read-only, so
// that reads end at once and writes fail, as they would on the closed handle.
bool standardInputIsTerminal() {
  posix::fillClosedStandardHandles();
  return posix::isTerminal(STDIN_FILENO);
}

}  // namespace

// The terminal that is the screen, and the keyboard that reads it. Members go down in the
// reverse of their order here: raw mode first, then the keyboard, then the signal handlers. Raw
// mode lies wholly inside the time the handlers are in, so a Ctrl+C or Ctrl+Z typed while the
// run starts or ends never meets the default action with the terminal still raw; and the
// handlers go last, so the time in which that action ends the process is only the return from
// main. A run without a terminal has none of this (see the constructor below).
struct PosixPlatform::Display {
  Display(Terminal tty, KeyboardEvents& events)
      : terminal(std::move(tty)),
        charset(environmentCharset()),
        entry(readTerminalEntry(std::getenv("TERM"), terminal.fd())),
        mirror(CellEncoder(charset), TerminalCodes(entry.screen)) {
    keyboard = std::make_unique<KeyboardThread>(
        KeyboardThread::Source{terminal.fd(), !terminal.controlsThisSession()},
        KeyDecoder(charset.family, entry.keys), events);
    Terminal::setRestoreSequence(mirror.codes().restoreSequence());
    signals.emplace(keyboard->notes(), restoreTerminalFromSignal, nullptr);
    if (std::optional<Terminal::RawMode> mode = terminal.enterRawMode())
      raw.emplace(std::move(*mode));
    std::string readFirst;
    if (raw && changesCursorShape()) {
      if (const std::optional<int> shape = terminal.askCursorShape(readFirst)) {
        mirror.setUserCursorShape(*shape);
      }
    }
    Terminal::setShapeRestore(mirror.codes().shapeRestore());
    // Reading starts in raw mode, so that the keys typed before it are known by their number.
    keyboard->start(raw ? raw->enterAsLfBytes() : 0, std::move(readFirst));
  }

  // The run may set cursor shapes of its own (the line editor's), so the user's is asked for, to
  // be put back: where the entry can set them, and the line editor takes its keys from the
  // screen's terminal. A run whose standard input is another file never shows the editor.
  bool changesCursorShape() const {
    if (!mirror.codes().addressable() || !mirror.codes().setsCursorShape()) return false;
    if (!posix::isTerminal(STDIN_FILENO)) return false;
    // The screen opened as /dev/tty is another file than the terminal it stands for.
    return terminal.fd() == STDIN_FILENO || posix::sameFile(STDIN_FILENO, terminal.fd()) ||
           (posix::controlsThisSession(STDIN_FILENO) && terminal.controlsThisSession());
  }

  Terminal terminal;
  TerminalCharset charset;
  TerminalEntry entry;
  TerminalMirror mirror;
  std::optional<SignalGuard> signals;  // up after the keyboard: it takes the handlers' notes
  std::unique_ptr<KeyboardThread> keyboard;
  std::optional<Terminal::RawMode> raw;
  std::string frame;
};

namespace {

// The screen is the terminal only when a standard handle is one: a run with both redirected (a
// batch job, maybe one of many at once, maybe in the background) leaves the user's terminal as
// it is, and its screen lives in the grid alone.
std::optional<Terminal> screenTerminal(bool stdinTty, bool stdoutTty) {
  if (!stdinTty && !stdoutTty) return std::nullopt;
  std::optional<Terminal> terminal = Terminal::openScreen();
  if (terminal) terminal->waitForForeground();
  return terminal;
}

}  // namespace

PosixPlatform::BreakLatch::BreakLatch() {
  posix::openBreakLatch();
}

PosixPlatform::BreakLatch::~BreakLatch() {
  posix::closeBreakLatch();
}

PosixPlatform::PosixPlatform()
    : stdinTty_(standardInputIsTerminal()),
      stdoutTty_(posix::isTerminal(STDOUT_FILENO)),
      // A run without a terminal has no keyboard side at all (no thread, no terminal entry),
      // nothing but its break signal: a batch run costs what its statements cost.
      display_([this]() -> std::unique_ptr<Display> {
        std::optional<Terminal> terminal = screenTerminal(stdinTty_, stdoutTty_);
        if (!terminal) return nullptr;
        return std::make_unique<Display>(std::move(*terminal), events_);
      }()),
      breakOnly_(display_ ? nullptr : std::make_unique<SignalGuard>(events_)),
      grid_(screenSize().columns, std::max(screenSize().rows, kMinRows)),
      out_(STDOUT_FILENO),
      stdinPolicy_{-1, true, !posix::neverBlocks(STDIN_FILENO)},
      printer_(std::getenv("DMCAL_PRINTER")) {
  if (gridVisible()) grid_.watchErases(this);
}

// A teletype prints each row once the cursor has left it, at the next present; a row that a
// clear or a scroll takes away before then (a whole line typed in one burst, then Enter and the
// cleared screen) is printed now, so that the log keeps it.
void PosixPlatform::beforeErase(int top, int bottom) {
  if (display_->mirror.renderBeforeErase(grid_, top, bottom)) present();
}

// 80 x 25 where no terminal tells.
Terminal::Size PosixPlatform::screenSize() const {
  return display_ ? display_->terminal.size() : Terminal::Size{};
}

PosixPlatform::~PosixPlatform() {
  if (!gridVisible()) return;
  // Whatever ended the run, the cursor comes back in the terminal's own shape, below the last
  // text the terminal shows.
  grid_.cursorShape = CursorShape::terminalDefault;
  display_->mirror.lastFrame();
  present();
}

// Every operation that can block shows the screen as it stands first: a slow pipe on standard
// input, a full one on standard output, a stopped printer leave the user looking at the run.

bool PosixPlatform::stdinReady() {
  return posix::readyNow(STDIN_FILENO, POLLIN);
}

DeviceResult PosixPlatform::readStdinByte(std::uint8_t& byte) {
  if (gridVisible() && !stdinReady()) present();
  const posix::IoResult got = posix::readSome(STDIN_FILENO, &byte, 1, stdinPolicy_);
  // Only a read of 0 bytes is the end of input; a failed read is a device error (EISDIR, EIO).
  return got.outcome == posix::Outcome::end ? kEndOfInput : deviceResultOf(got);
}

DeviceResult PosixPlatform::writeStdout(const std::uint8_t* bytes, std::size_t count) {
  if (!out_.holds(count)) [[unlikely]]
    present();
  return out_.write(bytes, count);
}

DeviceResult PosixPlatform::writePrinter(std::uint8_t byte) {
  if (gridVisible() && !printer_.ready()) present();
  return printer_.write(byte);
}

void PosixPlatform::writeStderr(const std::uint8_t* bytes, std::size_t count) {
  writeAllTo(STDERR_FILENO, bytes, count);
}

bool PosixPlatform::gridVisible() const {
  return display_ != nullptr;
}

void PosixPlatform::present() {
  if (!gridVisible()) {
    bellPending_ = false;
    return;
  }
  // In the background nothing is drawn over the shell's screen; the foreground gets it all.
  if (!Terminal::inForeground(display_->terminal.fd())) return;
  std::string& frame = display_->frame;
  frame.clear();
  display_->mirror.render(grid_, frame);
  if (bellPending_ || display_->keyboard->typeAhead().takeBell()) {
    display_->mirror.codes().bell(frame);
  }
  bellPending_ = false;
  dumpGridIfAsked(grid_, frame.size());
  if (frame.empty()) return;
  // Before the frame goes out: an ending signal from now on puts the user's cursor shape back.
  if (display_->mirror.cursorShapeChanged()) Terminal::noteShapeChanged();
  const posix::IoResult written = display_->terminal.writeAll(frame);
  // A break ended the wait of a terminal that takes nothing: the frame was cut where it stood,
  // and the next one draws everything again.
  if (written.outcome == posix::Outcome::broken) display_->mirror.invalidate();
  if (written.outcome == posix::Outcome::failed) hangUp();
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
        // Back from a suspension, maybe into the background (`bg`): the terminal is taken again
        // only once the run has its foreground.
        display_->terminal.waitForForeground();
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
  // With no terminal, no key ever comes; the caller only waits when a terminal reads keys.
  if (!gridVisible()) hangUp();
  waitFor(true);
  return keyAvailable() ? WaitResult::key : WaitResult::event;
}

void PosixPlatform::waitForEvent() {
  if (!gridVisible()) hangUp();
  waitFor(false);
}

void PosixPlatform::flushKeys() {
  if (display_) display_->keyboard->typeAhead().clear();
}

void PosixPlatform::setLineOpen(bool open) {
  if (display_) display_->keyboard->setLineOpen(open);
}

void PosixPlatform::shortPause() {
  posix::pauseFor(kShortPauseMilliseconds);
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
  posix::resetToDefault(SIGHUP);
  posix::raiseSignal(SIGHUP);
  std::_Exit(129);
}

}  // namespace dmcal
