/*
 * Forwards to the posix layer, with waits that no limit or break ends.
 */
#include "posix/fd_wait.h"

#include "posix/descriptor_io.h"

namespace dmcal {

bool readyNow(int fd, short events) {
  return posix::readyNow(fd, events);
}

void waitUntilReady(int fd, short events) {
  posix::waitFor(fd, events, {-1, false});
}

}  // namespace dmcal
