// Reading, writing and waiting on a descriptor, with one policy for the whole program:
// - every read and write waits for its descriptor first, so that a break ends any wait;
// - an interruption by a signal (EINTR) is retried, unless a break has been raised;
// - "try again" (EAGAIN) on a non-blocking descriptor is waited on with poll, never a failure;
// - a wait ends when the descriptor is ready, when a break is raised, or after its limit;
// - a read of 0 bytes is the end of input, and only that; a write of 0 bytes is an I/O error.
// Once the break is raised, every wait that starts lasts at most kWaitAfterBreak, so that what the
// run writes on its way out reaches a device that takes it and never hangs on one that does not.
#pragma once

#include <poll.h>

#include <cstddef>
#include <cstdint>

namespace dmcal::posix {

enum class Outcome : std::uint8_t {
  done,      // bytes moved (all of them, for writeAll)
  end,       // readSome: the end of input
  broken,    // a break ended the wait
  timedOut,  // the descriptor took or gave nothing for the wait's limit
  failed,    // the call failed: see error
};

struct IoResult {
  Outcome outcome = Outcome::done;
  std::size_t count = 0;  // bytes read, or written before the outcome
  int error = 0;          // errno, for Outcome::failed
};

struct WaitPolicy {
  int limitMs = -1;       // the longest one wait may take; -1: no limit
  bool breakable = true;  // false: a break does not end the waits (the keyboard's own reads)
  bool waitFirst = true;  // false: the descriptor never blocks (neverBlocks): call at once
};

// A descriptor whose reads and writes never wait: a regular file, a block device, and on Linux
// the memory devices (/dev/null, /dev/zero, /dev/full). Looked up once by the caller, so that a
// batch run pays no wait before each of its calls.
bool neverBlocks(int fd);

inline constexpr int kWaitAfterBreak = 200;  // milliseconds

// Up to `size` bytes. A break raised before the call ends it at once: a long run of input that
// never waits (an endless file) still stops on it.
IoResult readSome(int fd, void* into, std::size_t size, WaitPolicy policy = {});
// Every byte, across short writes, interruptions and a full non-blocking descriptor.
IoResult writeAll(int fd, const void* bytes, std::size_t size, WaitPolicy policy = {});

// Async-signal-safe: one write of `bytes`, made only if `fd` takes output now, for a handler that
// must never wait. False when nothing or not all went out.
bool writeIfReady(int fd, const void* bytes, std::size_t size);

enum class Wait : std::uint8_t { ready, broken, timedOut };
// Waits until `events` (POLLIN or POLLOUT) can be done on `fd`. A descriptor in error or hung up
// counts as ready: the read or write itself then tells what happened.
Wait waitFor(int fd, short events, WaitPolicy policy = {});
// True when `events` can be done on `fd` now.
bool readyNow(int fd, short events);
// A wait on several descriptors at once (poll(2)), for a thread that serves them all; an
// interruption is retried by the table's rule, for the time left.
int waitAny(pollfd* fds, nfds_t count, int timeoutMs);

}  // namespace dmcal::posix
