#include "console/platform/host/terminal.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <utility>

#include "console/platform/keyboard/terminal_answers.h"
#include "posix/break_latch.h"
#include "posix/descriptor_io.h"
#include "posix/files.h"
#include "posix/process_calls.h"
#include "posix/terminal_calls.h"

namespace dmcal {

namespace {

// What a signal handler needs to put the terminal back. fd and saved are written only while
// armed is false, and armed is set after them, so a handler that sees armed sees them whole.
// The sequence is the restore sequence, then the shape restore, which goes out only once
// shapeChanged is set; the shape restore is written only while it is not, and the handler reads
// no byte of it before.
struct SignalRestore {
  int fd = -1;
  termios saved{};
  char sequence[256] = "\x1b[m\x1b[?25h";
  std::size_t sequenceLength = sizeof "\x1b[m\x1b[?25h" - 1;
  std::size_t shapeLength = 0;
  std::atomic<bool> armed{false};
  std::atomic<bool> shapeChanged{false};
};
static_assert(std::atomic<bool>::is_always_lock_free, "needed in a signal handler");
SignalRestore signalRestore;

// How long the start-up question waits for the terminal's last answer where none comes: long
// enough for a terminal across a network, short enough to pass unnoticed. One that answers
// costs only the time its answers take.
constexpr std::chrono::milliseconds kAnswerWait{200};

termios rawFrom(const termios& saved, bool controlling) {
  termios raw = saved;
  // Input: CR arrives as CR (Enter), no CR/NL translation; Ctrl+S and Ctrl+Q reach the program
  // (Ctrl+S is the pause key) instead of stopping output; 8 bits pass whole; a line break
  // condition is not a key and parity errors are not marked.
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | IXANY | ISTRIP |
                                        BRKINT | INPCK | PARMRK);
  // Output: no processing at all. Every byte the mirror sends is meant as it stands; with ONLCR
  // on, each of its CR LF pairs would reach the terminal as CR CR LF.
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // Control: 8-bit characters.
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
  raw.c_cflag |= CS8;
  // Local: no line editing and no echo, no extended input processing (Ctrl+V and Ctrl+O are
  // keys of the line editor). ISIG stays on: Ctrl+Z suspends.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN);
  // NOFLSH: the terminal driver would otherwise throw away its queues when Ctrl+Z raises its
  // signal, and with the output queue the part of a frame not yet shown, so that
  // the screen no longer is what the mirror drew.
  raw.c_lflag |= NOFLSH;
  // Control characters: Ctrl+\ is no quit key, it reaches the program as its byte (1C). Nor is
  // Ctrl+C an interrupt key: as its byte (03) it comes in its place among the keys typed around
  // it, where a signal would overtake the keys of the same read. VSUSP is kept. Where the system
  // has them, the delayed-suspend and status keys go too (Ctrl+Y and Ctrl+T, line-editor keys).
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  // On a terminal that is not the session's, Ctrl+Z would stop the processes of that other
  // session (the shell's), not the run: there it is a key, which the keyboard answers with the
  // bell, as where there is no job control.
  if (!controlling) raw.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
  raw.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
#ifdef VSTATUS
  raw.c_cc[VSTATUS] = _POSIX_VDISABLE;
#endif
  // Reads never block: the caller waits in poll with its own timeout, then reads what is there.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// SIGINT has no SA_RESTART, so a TCSADRAIN may be interrupted: posix::setSettings makes it again.
bool setSettings(int fd, int when, const termios& settings) {
  return posix::setSettings(fd, when, settings) == 0;
}

Terminal::Size sizeFromWindow(int rows, int columns) {
  Terminal::Size size;
  if (rows > 0) size.rows = std::min(rows, Terminal::kMaxSide);
  if (columns > 0) size.columns = std::min(columns, Terminal::kMaxSide);
  return size;
}

}  // namespace

std::optional<Terminal> Terminal::openScreen() {
  if (posix::isTerminal(STDOUT_FILENO)) return Terminal(STDOUT_FILENO, false);
  const posix::Opened tty = posix::openControllingTerminal();
  if (tty.fd >= 0) return Terminal(tty.fd, true);
  return onDescriptor(STDIN_FILENO);
}

bool Terminal::controlsThisSession() const {
  return posix::controlsThisSession(fd_);
}

std::optional<Terminal> Terminal::onDescriptor(int fd) {
  if (!posix::isTerminal(fd)) return std::nullopt;
  return Terminal(fd, false);
}

Terminal::~Terminal() {
  if (owned_) posix::closeDescriptor(fd_);
}

Terminal::Terminal(Terminal&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), owned_(std::exchange(other.owned_, false)) {}

Terminal& Terminal::operator=(Terminal&& other) noexcept {
  if (this != &other) {
    if (owned_) posix::closeDescriptor(fd_);
    fd_ = std::exchange(other.fd_, -1);
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

void Terminal::waitForForeground() const {
  // The shell gives the foreground with tcsetpgrp and then SIGCONT; looking a few times a second
  // needs no signal handler, and none is in yet.
  while (!inForeground(fd_)) posix::pauseFor(100);
}

bool Terminal::inForeground(int fd) {
  return posix::inForeground(fd);
}

Terminal::Size Terminal::size() const {
  int rows = 0;
  int columns = 0;
  if (!posix::windowSize(fd_, rows, columns)) return Size{};
  return sizeFromWindow(rows, columns);
}

std::optional<Terminal::RawMode> Terminal::enterRawMode() {
  termios saved{};
  if (posix::getSettings(fd_, saved) != 0) return std::nullopt;
  RawMode mode(fd_, saved, rawFrom(saved, controlsThisSession()));
  if (!mode.apply()) return std::nullopt;
  if ((saved.c_iflag & ICRNL) != 0 && (saved.c_iflag & IGNCR) == 0) {
    mode.enterAsLfBytes_ = static_cast<std::size_t>(posix::bytesWaiting(fd_));
  }
  return mode;
}

bool Terminal::RawMode::apply() {
  // TCSADRAIN: what was written goes out under the old settings; typed-ahead keys are kept.
  if (!setSettings(fd_, TCSADRAIN, raw_)) return false;
  active_ = true;
  if (!signalRestore.armed.load()) {
    signalRestore.fd = fd_;
    signalRestore.saved = saved_;
    signalRestore.armed.store(true);
  }
  return true;
}

void Terminal::RawMode::suspend() {
  if (!active_) return;
  active_ = false;
  // A signal handler that has put the settings back (Ctrl+Z) has disarmed the restore; doing it
  // again could be from the background, where it would stop the run.
  if (signalRestore.fd == fd_ && !signalRestore.armed.exchange(false)) return;
  // After a break the output may be stopped for good (Ctrl+S at an outer terminal): the settings
  // go back without waiting for it to drain.
  if (!setSettings(fd_, posix::breakRaised() ? TCSANOW : TCSADRAIN, saved_)) {
    setSettings(fd_, TCSANOW, saved_);  // a break came while the output drained
  }
}

bool Terminal::RawMode::resume() {
  return active_ || apply();
}

Terminal::RawMode::~RawMode() {
  suspend();
}

Terminal::RawMode::RawMode(RawMode&& other) noexcept
    : fd_(other.fd_),
      saved_(other.saved_),
      raw_(other.raw_),
      active_(std::exchange(other.active_, false)),
      enterAsLfBytes_(other.enterAsLfBytes_) {}

posix::IoResult Terminal::writeAll(std::string_view bytes) {
  return posix::writeAll(fd_, bytes.data(), bytes.size());
}

void Terminal::setRestoreSequence(std::string_view bytes) {
  if (signalRestore.armed.load()) return;
  signalRestore.sequenceLength = 0;
  signalRestore.shapeLength = 0;
  if (bytes.size() > sizeof signalRestore.sequence) return;
  std::copy(bytes.begin(), bytes.end(), signalRestore.sequence);
  signalRestore.sequenceLength = bytes.size();
}

void Terminal::setShapeRestore(std::string_view bytes) {
  if (signalRestore.shapeChanged.load()) return;
  signalRestore.shapeLength = 0;
  if (bytes.size() > sizeof signalRestore.sequence - signalRestore.sequenceLength) return;
  std::copy(bytes.begin(), bytes.end(), signalRestore.sequence + signalRestore.sequenceLength);
  signalRestore.shapeLength = bytes.size();
}

void Terminal::noteShapeChanged() {
  signalRestore.shapeChanged.store(true);
}

std::optional<int> Terminal::askCursorShape(std::string& read) {
  if (!posix::writeIfReady(fd_, kCursorShapeQuestion.data(), kCursorShapeQuestion.size())) {
    return std::nullopt;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + kAnswerWait;
  TerminalAnswers answers;
  while (!answers.complete) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || posix::waitFor(fd_, POLLIN, {static_cast<int>(left.count()), false}) !=
                                 posix::Wait::ready) {
      break;
    }
    char bytes[256];
    const posix::IoResult got = posix::readSome(fd_, bytes, sizeof bytes, {0, false, false});
    // A hang-up or a failure is the keyboard's to find, on its own read.
    if (got.outcome != posix::Outcome::done) break;
    read.append(bytes, got.count);
    answers = findAnswers(read);
  }
  return answers.cursorShape;
}

void Terminal::restoreFromSignal() {
  if (!signalRestore.armed.exchange(false)) return;
  const int savedErrno = errno;
  // The settings first, with a call that never waits for output; the sequence only if the
  // terminal takes it now: an ending signal ends the process at once, output stopped or not.
  posix::setSettingsFromSignal(signalRestore.fd, signalRestore.saved);
  const std::size_t length = signalRestore.sequenceLength +
                             (signalRestore.shapeChanged.load() ? signalRestore.shapeLength : 0);
  posix::writeIfReady(signalRestore.fd, signalRestore.sequence, length);
  errno = savedErrno;
}

}  // namespace dmcal
