/*
 * Wraps the system calls on a terminal descriptor and hands their results back as an errno value,
 * a flag or a count, so callers need not read errno themselves.
 */
#include "posix/terminal_calls.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "posix/break_latch.h"

namespace dmcal::posix {

Opened openControllingTerminal() {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  return fd >= 0 ? Opened{fd, 0} : Opened{-1, errno};
}

int getSettings(int fd, termios& settings) {
  return ::tcgetattr(fd, &settings) == 0 ? 0 : errno;
}

int setSettings(int fd, int when, const termios& settings) {
  for (;;) {
    if (::tcsetattr(fd, when, &settings) == 0) return 0;
    if (errno != EINTR || breakRaised()) return errno;
  }
}

void setSettingsFromSignal(int fd, const termios& settings) {
  // The interrupted code may be about to read errno, so its value is put back whatever tcsetattr
  // did.
  const int saved = errno;
  ::tcsetattr(fd, TCSANOW, &settings);
  errno = saved;
}

bool windowSize(int fd, int& rows, int& columns) {
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0) return false;
  // Written after the call has succeeded, so on false the caller's values stay as they were.
  rows = ws.ws_row;
  columns = ws.ws_col;
  return true;
}

int bytesWaiting(int fd) {
  int waiting = 0;
  return ::ioctl(fd, FIONREAD, &waiting) == 0 ? waiting : 0;
}

bool controlsThisSession(int fd) {
  // tcgetpgrp fails (ENOTTY) on any terminal but the caller's controlling one.
  return ::tcgetpgrp(fd) >= 0;
}

bool inForeground(int fd) {
  const pid_t foreground = ::tcgetpgrp(fd);
  // A failed query (-1) counts as foreground.
  return foreground <= 0 || foreground == ::getpgrp();
}

}  // namespace dmcal::posix
