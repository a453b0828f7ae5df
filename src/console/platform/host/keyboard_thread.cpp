#include "console/platform/host/keyboard_thread.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <vector>

#include "console/platform/host/signals.h"
#include "console/platform/host/terminal.h"
#include "console/platform/keyboard/keyboard_handler.h"

namespace dmcal {
namespace {

using Clock = std::chrono::steady_clock;

int millisecondsUntil(std::optional<Clock::time_point> deadline) {
  if (!deadline) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

KeyboardThread::KeyboardThread(int ttyFd, KeyDecoder decoder, KeyboardEvents& events)
    : ttyFd_(ttyFd), decoder_(std::move(decoder)), events_(events), typeAhead_(events) {
  if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakePipe_[0] = wakePipe_[1] = -1;
  }
}

void KeyboardThread::start(std::size_t enterAsLfBytes) {
  enterAsLfBytes_ = enterAsLfBytes;
  const SignalsHeldOff held;
  thread_ = std::thread([this] { run(); });
}

KeyboardThread::~KeyboardThread() {
  const char quit = static_cast<char>(SignalNote::quit);
  if (wakePipe_[1] >= 0) [[maybe_unused]]
    ssize_t n = ::write(wakePipe_[1], &quit, 1);
  running_ = false;
  if (thread_.joinable()) thread_.join();
  for (int fd : wakePipe_) {
    if (fd >= 0) ::close(fd);
  }
}

void KeyboardThread::deliver(Key key, KeyRole role) {
  const HandledKey handled =
      handleKey(events_, role, key, lineOpen_.load(std::memory_order_relaxed));
  if (handled.passOn) {
    // A full buffer drops keys, but not the break: it comes as the break event instead, which
    // the line editor's wait takes as well.
    if (!typeAhead_.push(handled.key) && role == KeyRole::interrupt) {
      events_.request(events_.breakRequest);
      typeAhead_.notifyEvent();
    }
  } else {
    typeAhead_.notifyEvent();
  }
}

void KeyboardThread::readTerminal() {
  std::uint8_t bytes[256];
  const ssize_t n = ::read(ttyFd_, bytes, sizeof bytes);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (n <= 0) {  // the terminal has gone away
    typeAhead_.hangUp();
    running_ = false;
    return;
  }
  for (ssize_t i = 0; i < n && enterAsLfBytes_ > 0; ++i, --enterAsLfBytes_) {
    if (bytes[i] == '\n') bytes[i] = '\r';
  }
  std::vector<Key> keys;
  decoder_.feed(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n)),
                Clock::now(), keys);
  for (Key key : keys) deliver(key, roleOf(key));
}

void KeyboardThread::readWakeUps() {
  char notes[64];
  const ssize_t n = ::read(wakePipe_[0], notes, sizeof notes);
  for (ssize_t i = 0; i < n; ++i) {
    switch (static_cast<SignalNote>(notes[i])) {
      case SignalNote::interrupt:
        deliver(Key{}, KeyRole::interrupt);
        break;
      case SignalNote::notSuspended:
        typeAhead_.ringBell();
        [[fallthrough]];
      case SignalNote::resized:
      case SignalNote::continued:
        typeAhead_.requestRedraw();
        break;
      case SignalNote::quit:
        running_ = false;
        break;
    }
  }
}

void KeyboardThread::run() {
  // Out of the terminal's foreground its keys are the shell's, and reading them would stop the
  // run (SIGTTIN): the thread then only looks again a few times a second.
  constexpr int kBackgroundLook = 100;
  while (running_) {
    const bool reading = ttyFd_ >= 0 && Terminal::inForeground(ttyFd_);
    pollfd fds[2] = {{reading ? ttyFd_ : -1, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    int timeout = millisecondsUntil(decoder_.deadline());
    if (!reading && ttyFd_ >= 0 && (timeout < 0 || timeout > kBackgroundLook)) {
      timeout = kBackgroundLook;
    }
    const int ready = ::poll(fds, 2, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) {
      std::vector<Key> keys;
      decoder_.expire(Clock::now(), keys);
      for (Key key : keys) deliver(key, roleOf(key));
      continue;
    }
    if (fds[1].revents & POLLIN) readWakeUps();
    if (!running_) break;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) readTerminal();
  }
}

}  // namespace dmcal
