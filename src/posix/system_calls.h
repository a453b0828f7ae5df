// The system calls of the host I/O layer, kept in one table so that a test can put a fault into
// any of them (an interruption, "try again", a short write, a full disk, no descriptors left)
// in-process, without a device that really fails. Everything in posix/ calls through it.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/types.h>

namespace dmcal::posix {

struct SystemCalls {
  ssize_t (*read)(int fd, void* into, size_t size);
  ssize_t (*write)(int fd, const void* bytes, size_t size);
  int (*poll)(pollfd* fds, nfds_t count, int timeoutMs);
  int (*pipe2)(int fds[2], int flags);
  int (*sigaction)(int sig, const struct sigaction* action, struct sigaction* previous);
};

// The table in use: the system's own calls unless a test has put others in. Tests replace
// entries before the code under test runs and put realSystemCalls() back after it.
SystemCalls& systemCalls();
const SystemCalls& realSystemCalls();

}  // namespace dmcal::posix
