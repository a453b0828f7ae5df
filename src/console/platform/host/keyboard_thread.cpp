#include "console/platform/host/keyboard_thread.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <utility>
#include <vector>

#include "console/platform/host/terminal.h"
#include "console/platform/keyboard/keyboard_handler.h"
#include "posix/break_latch.h"
#include "posix/descriptor_io.h"
#include "posix/files.h"
#include "posix/system_calls.h"

namespace dmcal {
namespace {

using Clock = std::chrono::steady_clock;

// Out of the terminal's foreground, without a wake-up pipe, or after a break, the thread looks
// this often.
constexpr int kLook = posix::kLookWithoutWakePipe;

int millisecondsUntil(std::optional<Clock::time_point> deadline) {
  if (!deadline) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

bool has(std::uint8_t notes, SignalNote note) {
  return (notes & static_cast<std::uint8_t>(note)) != 0;
}

}  // namespace

KeyboardThread::KeyboardThread(Source terminal, KeyDecoder decoder, KeyboardEvents& events)
    : terminal_(terminal), decoder_(std::move(decoder)), events_(events), typeAhead_(events) {
  wakePipe_.open();
  notes_.wake = &wakePipe_;
}

void KeyboardThread::start(std::size_t enterAsLfBytes, std::string alreadyRead) {
  enterAsLfBytes_ = enterAsLfBytes;
  alreadyRead_ = std::move(alreadyRead);
  const SignalsHeldOff held;
  if (const int error = thread_.start(&KeyboardThread::run, this); error != 0) {
    throw std::system_error(error, std::generic_category(), "cannot start the keyboard's thread");
  }
}

// The note is posted by the pipe's own write, which no interruption loses; a thread that has
// already ended (a hang-up) is joined at once.
KeyboardThread::~KeyboardThread() {
  running_ = false;
  notes_.post(SignalNote::quit);
  thread_.join();
  notes_.wake = nullptr;
  wakePipe_.close();
}

void KeyboardThread::deliver(Key key, KeyRole role) {
  typeAhead_.deliver(key, role, lineOpen_.load(std::memory_order_relaxed));
  // A break ends whatever the program's thread waits on: a pipe, a full stream, a printer.
  if (events_.breakRequest.load(std::memory_order_relaxed) != 0) posix::raiseBreak();
}

// In raw mode a read of 0 bytes is no byte (the queue was flushed under us, tcflush): only a
// hang-up (POLLHUP) or EIO is the terminal going away.
void KeyboardThread::readTerminal(short revents) {
  std::uint8_t bytes[256];
  const posix::IoResult got = posix::readSome(terminal_.fd, bytes, sizeof bytes, {0, false});
  // Any failure that the layer did not retry (EIO, a descriptor gone bad) leaves no keyboard.
  const bool gone = got.outcome == posix::Outcome::failed ||
                    (got.outcome == posix::Outcome::end && (revents & (POLLHUP | POLLERR)) != 0);
  if (gone) return hangUp();
  if (got.outcome == posix::Outcome::done) take(bytes, got.count);
}

void KeyboardThread::take(std::uint8_t* bytes, std::size_t count) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i<count; ++i, enterAsLfBytes_ -= enterAsLfBytes_> 0) {
    if (bytes[i] == '\n' && enterAsLfBytes_ > 0) bytes[i] = '\r';
    if (bytes[i] == kSuspendByte && terminal_.ctrlZIsKey) {
      typeAhead_.ringBell();
      typeAhead_.requestRedraw();
    } else {
      bytes[kept++] = bytes[i];
    }
  }
  std::vector<Key> keys;
  decoder_.feed(std::string_view(reinterpret_cast<const char*>(bytes), kept), Clock::now(), keys);
  for (Key key : keys) deliver(key, roleOf(key));
}

// The keyboard is gone: the program's thread ends the run as on a hang-up the next time it
// waits for a key, and this thread ends.
void KeyboardThread::hangUp() {
  typeAhead_.hangUp();
  running_ = false;
}

void KeyboardThread::takeNotes() {
  wakePipe_.drain();
  const std::uint8_t notes = notes_.take();
  if (has(notes, SignalNote::interrupt)) deliver(Key{}, KeyRole::interrupt);
  if (has(notes, SignalNote::notSuspended)) typeAhead_.ringBell();
  if (has(notes, SignalNote::notSuspended) || has(notes, SignalNote::resized) ||
      has(notes, SignalNote::continued)) {
    typeAhead_.requestRedraw();
  }
  if (has(notes, SignalNote::quit)) running_ = false;
}

int KeyboardThread::timeout(bool reading) const {
  int limit = millisecondsUntil(decoder_.deadline());
  const bool looking =
      !wakePipe_.isOpen() || (!reading && terminal_.fd >= 0) || posix::breakRaised();
  if (looking && (limit < 0 || limit > kLook)) limit = kLook;
  return limit;
}

// The thread never ends silently: whatever stops it from reading (a failed wait, no memory for
// the keys) is a hang-up of the keyboard.
void KeyboardThread::run(void* self) {
  auto* keyboard = static_cast<KeyboardThread*>(self);
  try {
    keyboard->read();
  } catch (...) {
    keyboard->hangUp();
  }
}

void KeyboardThread::read() {
  // Out of the terminal's foreground its keys are the shell's, and reading them would stop the
  // run (SIGTTIN): the thread then only looks again a few times a second.
  take(reinterpret_cast<std::uint8_t*>(alreadyRead_.data()), alreadyRead_.size());
  while (running_) {
    const bool reading = terminal_.fd >= 0 && Terminal::inForeground(terminal_.fd);
    pollfd fds[2] = {{reading ? terminal_.fd : -1, POLLIN, 0}, {wakePipe_.readEnd(), POLLIN, 0}};
    // After a break, the program's thread is kicked out of any call it may still be blocked in,
    // a few times a second until the run has ended.
    posix::kickProgramThread();
    const int ready = posix::waitAny(fds, 2, timeout(reading));
    // An interruption the layer gave back (after a break) is looked at again.
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return hangUp();
    takeNotes();
    if (!running_) break;
    if (ready == 0) {
      std::vector<Key> keys;
      decoder_.expire(Clock::now(), keys);
      for (Key key : keys) deliver(key, roleOf(key));
      continue;
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) readTerminal(fds[0].revents);
  }
}

}  // namespace dmcal
