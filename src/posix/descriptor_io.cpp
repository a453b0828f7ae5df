#include "posix/descriptor_io.h"

#include <poll.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/sysmacros.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "posix/break_latch.h"
#include "posix/system_calls.h"

namespace dmcal::posix {
namespace {

using Clock = std::chrono::steady_clock;

bool tryAgain(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<long long>(left.count(), 0));
}

// One poll of `fd` and, while a break could still come, of the latch's pipe (`wakeFd`).
int pollOnce(int fd, short events, int wakeFd, bool watchBreak, int timeoutMs, bool& ready) {
  pollfd fds[2] = {{fd, events, 0}, {watchBreak ? wakeFd : -1, POLLIN, 0}};
  if (watchBreak && wakeFd < 0 && (timeoutMs < 0 || timeoutMs > kLookWithoutWakePipe)) {
    timeoutMs = kLookWithoutWakePipe;
  }
  const int n = sys::poll(fds, 2, timeoutMs);
  ready = n > 0 && fds[0].revents != 0;
  return n;
}

}  // namespace

Wait waitFor(int fd, short events, WaitPolicy policy) {
  // The pipe first, then the look at the flag (in this order, ordered): a break raised after the
  // look writes to the pipe, which the poll sees.
  const int wakeFd = policy.breakable ? breakWakeFdForWait() : -1;
  // Most waits find the descriptor ready: one poll, of it and the latch's pipe.
  if (policy.limitMs < 0 && policy.breakable && !detail::latch.raised.load() && wakeFd >= 0) {
    pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    if (sys::poll(fds, 2, -1) > 0 && fds[0].revents != 0) return Wait::ready;
  }
  const bool afterBreak = policy.breakable && detail::latch.raised.load();
  int limit = policy.limitMs;
  if (afterBreak) limit = limit < 0 ? kWaitAfterBreak : std::min(limit, kWaitAfterBreak);
  // The clock is read only for a wait with a limit: most waits find their descriptor ready.
  const Clock::time_point deadline =
      limit < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(limit);
  for (;;) {
    if (policy.breakable && !afterBreak && breakRaised()) return Wait::broken;
    const int timeout = limit < 0 ? -1 : millisecondsLeft(deadline);
    bool ready = false;
    const int n = pollOnce(fd, events, wakeFd, policy.breakable && !afterBreak, timeout, ready);
    if (ready) return Wait::ready;
    // Anything but an interruption (no memory, a bad descriptor): let the call itself fail.
    if (n < 0 && errno != EINTR) return Wait::ready;
    if (limit >= 0 && Clock::now() >= deadline) return afterBreak ? Wait::broken : Wait::timedOut;
  }
}

bool readyNow(int fd, short events) {
  pollfd p{fd, events, 0};
  // A failed look (after a break, an interruption) lets the call itself tell.
  return sys::poll(&p, 1, 0) != 0;
}

int waitAny(pollfd* fds, nfds_t count, int timeoutMs) {
  return sys::poll(fds, count, timeoutMs);
}

namespace {

// What a wait that did not find the descriptor ready means for the read or write waiting on it.
IoResult afterWait(Wait wait, std::size_t count) {
  return {wait == Wait::broken ? Outcome::broken : Outcome::timedOut, count, 0};
}

}  // namespace

// Each call waits first, on the descriptor and the break latch together, and is made only once
// the descriptor is ready: a break that comes before the call is seen by that wait, and one that
// comes during it interrupts the call (EINTR) where a signal brought it. A descriptor that never
// blocks is waited on only after an interruption.
IoResult readSome(int fd, void* into, std::size_t size, WaitPolicy policy) {
  for (bool wait = policy.waitFirst;; wait = true) {
    if (policy.breakable && breakRaised()) return {Outcome::broken};
    if (wait) {
      const Wait waited = waitFor(fd, POLLIN, policy);
      if (waited != Wait::ready) return afterWait(waited, 0);
    }
    const ssize_t n = sys::read(fd, into, size);
    if (n > 0) return {Outcome::done, static_cast<std::size_t>(n)};
    if (n == 0) return {Outcome::end};
    const int error = errno;
    if (error != EINTR && !tryAgain(error)) return {Outcome::failed, 0, error};
  }
}

IoResult writeAll(int fd, const void* bytes, std::size_t size, WaitPolicy policy) {
  const auto* next = static_cast<const std::uint8_t*>(bytes);
  std::size_t written = 0;
  for (bool wait = policy.waitFirst; written < size;) {
    if (wait) {
      const Wait waited = waitFor(fd, POLLOUT, policy);
      if (waited != Wait::ready) return afterWait(waited, written);
    }
    const ssize_t n = sys::write(fd, next + written, size - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      wait = policy.waitFirst;
      continue;
    }
    if (n == 0) return {Outcome::failed, written, EIO};
    const int error = errno;
    if (error != EINTR && !tryAgain(error)) return {Outcome::failed, written, error};
    wait = true;
  }
  return {Outcome::done, written};
}

bool neverBlocks(int fd) {
  struct stat info {};
  if (sys::fstat(fd, &info) != 0) return false;
  if (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode)) return true;
#ifdef __linux__
  constexpr unsigned kMemoryDevices = 1;  // null, zero, full, random, urandom, ...
  return S_ISCHR(info.st_mode) && major(info.st_rdev) == kMemoryDevices;
#else
  return false;
#endif
}

bool writeIfReady(int fd, const void* bytes, std::size_t size) {
  pollfd p{fd, POLLOUT, 0};
  if (sys::poll(&p, 1, 0) != 1 || (p.revents & POLLOUT) == 0) return false;
  return sys::write(fd, bytes, size) == static_cast<ssize_t>(size);
}

}  // namespace dmcal::posix
