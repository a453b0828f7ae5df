// A pipe whose ends the test holds: a reader that never reads (fill), a writer that never
// writes, and what it holds (drain, waiting).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

namespace dmcal::test {

struct TestPipe {
  int ends[2] = {-1, -1};
  TestPipe() {
    if (::pipe2(ends, O_CLOEXEC) != 0) ends[0] = ends[1] = -1;
  }
  ~TestPipe() {
    for (int fd : ends) {
      if (fd >= 0) ::close(fd);
    }
  }
  TestPipe(const TestPipe&) = delete;
  TestPipe& operator=(const TestPipe&) = delete;

  // Bytes waiting to be read.
  int waiting() const {
    int count = 0;
    ::ioctl(ends[0], FIONREAD, &count);
    return count;
  }
  // Everything waiting, read without blocking.
  std::string drain() {
    std::string got;
    char buffer[4096];
    pollfd p{ends[0], POLLIN, 0};
    while (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0) {
      const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  // Writes until the pipe takes no more: a reader that never reads.
  void fill() {
    const int flags = ::fcntl(ends[1], F_GETFL);
    ::fcntl(ends[1], F_SETFL, flags | O_NONBLOCK);
    const std::string block(4096, 'x');
    while (::write(ends[1], block.data(), block.size()) > 0) {
    }
    ::fcntl(ends[1], F_SETFL, flags);
  }
};

}  // namespace dmcal::test
