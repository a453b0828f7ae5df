/*
 * Gathers small writes in a buffer and hands them to the descriptor when the next one would not
 * fit or flush() is called. send() carries on after a partial write or a signal; any other error
 * is kept and ends all later output.
 */
#include "workbench/sink.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "posix/fd_wait.h"

namespace dmcal::workbench {

void FdSink::send(const char* bytes, std::size_t size) {
  while (size > 0 && error_ == 0) {
    const ssize_t written = ::write(fd_, bytes, size);
    if (written < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        waitUntilReady(fd_, POLLOUT);  // a non-blocking handle: wait until it takes more
      } else if (errno != EINTR) {
        error_ = errno;
      }
      continue;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

void FdSink::write(std::string_view bytes) {
  if (error_ != 0) return;
  if (used_ + bytes.size() > kCapacity) {
    flush();
    // The buffer was flushed first, so text sent directly keeps its place.
    if (bytes.size() >= kCapacity) return send(bytes.data(), bytes.size());
  }
  std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

bool FdSink::flush() {
  send(buffer_, used_);
  used_ = 0;
  return error_ == 0;
}

}  // namespace dmcal::workbench
