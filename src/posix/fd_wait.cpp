#include "posix/fd_wait.h"

#include <poll.h>

#include <cerrno>

namespace dmcal {
namespace {

// poll's answer for `fd` after `timeout` milliseconds (-1: as long as it takes).
bool ready(int fd, short events, int timeout) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int n = ::poll(&p, 1, timeout);
    if (n >= 0) return n == 1;
    // Anything but an interruption (no memory, a bad descriptor): let the call itself fail.
    if (errno != EINTR) return true;
  }
}

}  // namespace

bool readyNow(int fd, short events) {
  return ready(fd, events, 0);
}

void waitUntilReady(int fd, short events) {
  ready(fd, events, -1);
}

}  // namespace dmcal
