#include "console/platform/host/standard_handles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace dmcal {

void reserveStandardHandles() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free number, which is this one: every lower one is open.
    const int opened = ::open("/dev/null", O_RDONLY | O_NOCTTY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

}  // namespace dmcal
