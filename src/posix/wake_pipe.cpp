#include "posix/wake_pipe.h"

#include <fcntl.h>

#include <cerrno>

#include "posix/system_calls.h"

namespace dmcal::posix {

int WakePipe::open() {
  int ends[2];
  if (sys::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return errno;
  readEnd_ = ends[0];
  writeEnd_.store(ends[1]);
  return 0;
}

void WakePipe::close() {
  const int writeEnd = writeEnd_.exchange(-1);
  if (writeEnd >= 0) sys::close(writeEnd);
  if (readEnd_ >= 0) sys::close(readEnd_);
  readEnd_ = -1;
}

void WakePipe::wake() const {
  const int writeEnd = writeEnd_.load();
  if (writeEnd < 0) return;
  const int saved = errno;
  const char byte = 'W';
  // Made again after an interruption even once a break is raised (a kick may come in the
  // middle): a lost byte would leave its reader asleep, and the pipe never blocks.
  detail::retried<Fails::minusOne, Retry::always>(&SystemCalls::write, writeEnd, &byte, 1);
  errno = saved;
}

void WakePipe::drain() const {
  char bytes[64];
  while (readEnd_ >= 0 && sys::read(readEnd_, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace dmcal::posix
