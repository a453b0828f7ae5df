/*
 * Serves the host interface with POSIX calls: standard input is read a byte at a time, standard
 * output is buffered until flush, and standard error is written directly.
 */
#include "console/platform/posix_platform.h"

#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace dmcal {

// The terminal checks are made once, here. The printer keeps getenv's pointer, null when the
// variable is unset, without copying the text.
PosixPlatform::PosixPlatform()
    : stdinTty_(::isatty(STDIN_FILENO) == 1),
      stdoutTty_(::isatty(STDOUT_FILENO) == 1),
      grid_(80, 25),
      out_(STDOUT_FILENO),
      printer_(std::getenv("DMCAL_PRINTER")) {}

PosixPlatform::~PosixPlatform() = default;

bool PosixPlatform::readStdinByte(std::uint8_t& byte) {
  for (;;) {
    const ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n == 1) return true;
    // A signal that interrupts the read before a byte arrives only restarts it.
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

DeviceResult PosixPlatform::writeStdout(const std::uint8_t* bytes, std::size_t count) {
  return out_.write(bytes, count);
}

void PosixPlatform::writeStderr(const std::uint8_t* bytes, std::size_t count) {
  writeAllTo(STDERR_FILENO, bytes, count);
}

void PosixPlatform::present() {}
void PosixPlatform::bell() {}
bool PosixPlatform::keyAvailable() {
  return false;
}
Key PosixPlatform::takeKey() {
  return Key{};
}
WaitResult PosixPlatform::waitForKeyOrEvent() {
  return WaitResult::event;
}
void PosixPlatform::waitForEvent() {}
void PosixPlatform::flushKeys() {}
void PosixPlatform::setLineOpen(bool) {}

void PosixPlatform::shortPause() {
  // 0.2 seconds; a signal may end it sooner.
  const timespec pause{0, 200'000'000};
  ::nanosleep(&pause, nullptr);
}

DeviceResult PosixPlatform::flush() {
  present();
  return out_.flush();
}

}  // namespace dmcal
