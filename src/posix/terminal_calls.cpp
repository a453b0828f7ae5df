/*
 * Thin wrappers that turn terminal requests into results a caller can test: an errno value, a yes
 * or no, or a count that falls back to 0. They call through the sys:: table, so an interrupted
 * call follows the table's retry rule.
 */
#include "posix/terminal_calls.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "posix/break_latch.h"
#include "posix/system_calls.h"

namespace dmcal::posix {

Opened openControllingTerminal() {
  const int fd = sys::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC, 0);
  return fd >= 0 ? Opened{fd, 0} : Opened{-1, errno};
}

int getSettings(int fd, termios& settings) {
  return sys::tcgetattr(fd, &settings) == 0 ? 0 : errno;
}

int setSettings(int fd, int when, const termios& settings) {
  return sys::tcsetattr(fd, when, &settings) == 0 ? 0 : errno;
}

void setSettingsFromSignal(int fd, const termios& settings) {
  const int saved = errno;
  sys::tcsetattr(fd, TCSANOW, &settings);
  errno = saved;
}

bool windowSize(int fd, int& rows, int& columns) {
  winsize ws{};
  if (sys::ioctl(fd, TIOCGWINSZ, &ws) != 0) return false;
  rows = ws.ws_row;
  columns = ws.ws_col;
  return true;
}

int bytesWaiting(int fd) {
  int waiting = 0;
  return sys::ioctl(fd, FIONREAD, &waiting) == 0 ? waiting : 0;
}

bool controlsThisSession(int fd) {
  // tcgetpgrp fails (ENOTTY) on any terminal but the caller's controlling one.
  return sys::tcgetpgrp(fd) >= 0;
}

bool inForeground(int fd) {
  const pid_t foreground = sys::tcgetpgrp(fd);
  // A failed query (-1) counts as foreground too, so a descriptor that is not the controlling
  // terminal gives true here but false from controlsThisSession.
  return foreground <= 0 || foreground == sys::getpgrp();
}

}  // namespace dmcal::posix
