// The system calls of the program, kept in one table so that a test can put a fault into any of
// them (an interruption, "try again", a short write, a full disk, no descriptors left) in-process,
// without a device that really fails. Everything in posix/ calls through it, by `sys::NAME`, which
// applies the one rule for interruptions (below); nothing else calls the system.
//
// Each entry can be replaced and put back by its name, and the names walked (setSystemCall,
// getSystemCall, nextSystemCall), so that a fault injector needs no list of its own.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "posix/break_latch.h"

namespace dmcal::posix {

// How a call tells that it failed.
enum class Fails : std::uint8_t {
  minusOne,     // -1, and errno
  errorNumber,  // the error number as its result (the thread calls)
  null,         // a null pointer (the dynamic loader, which says why through dlerror)
  zero,         // 0, and errno (isatty)
  never,        // it cannot fail
};

// What is done when a call fails with EINTR, the one rule of the layer:
//   always:     the call is made again (a call that never waits for a device, or one that is
//               given its remaining time back, as nanosleep is);
//   untilBreak: made again, unless the break latch is raised: a call that may wait for a device
//               (a read, a write, a drain) then returns EINTR, so that the break ends the wait;
//   timeLeft:   as untilBreak, and made again with the time its wait has left (poll);
//   never:      close, which on Linux has let go of the descriptor even when it says EINTR: a
//               second close could take one that another thread has just opened.
enum class Retry : std::uint8_t { always, untilBreak, timeLeft, never };

namespace real {
// The variadic calls, with the one argument form the program uses.
inline int open(const char* path, int flags, mode_t mode) {
  return ::open(path, flags, mode);
}
inline int fcntl(int fd, int command, int argument) {
  return ::fcntl(fd, command, argument);
}
inline int ioctl(int fd, unsigned long request, void* argument) {
  return ::ioctl(fd, request, argument);
}
}  // namespace real

// X(name, type, how it fails, what EINTR does, the system's own call)
#define DMCAL_SYSTEM_CALLS(X)                                                              \
  X(read, ssize_t (*)(int, void*, size_t), minusOne, untilBreak, ::read)                   \
  X(write, ssize_t (*)(int, const void*, size_t), minusOne, untilBreak, ::write)           \
  X(poll, int (*)(pollfd*, nfds_t, int), minusOne, timeLeft, ::poll)                       \
  X(pipe2, int (*)(int*, int), minusOne, always, ::pipe2)                                  \
  X(open, int (*)(const char*, int, mode_t), minusOne, untilBreak, real::open)             \
  X(close, int (*)(int), minusOne, never, ::close)                                         \
  X(fstat, int (*)(int, struct stat*), minusOne, always, ::fstat)                          \
  X(stat, int (*)(const char*, struct stat*), minusOne, always, ::stat)                    \
  X(lstat, int (*)(const char*, struct stat*), minusOne, always, ::lstat)                  \
  X(fcntl, int (*)(int, int, int), minusOne, always, real::fcntl)                          \
  X(isatty, int (*)(int), zero, always, ::isatty)                                          \
  X(ioctl, int (*)(int, unsigned long, void*), minusOne, always, real::ioctl)              \
  X(tcgetattr, int (*)(int, termios*), minusOne, always, ::tcgetattr)                      \
  X(tcsetattr, int (*)(int, int, const termios*), minusOne, untilBreak, ::tcsetattr)       \
  X(tcgetpgrp, pid_t (*)(int), minusOne, always, ::tcgetpgrp)                              \
  X(getpgrp, pid_t (*)(), never, always, ::getpgrp)                                        \
  X(rename, int (*)(const char*, const char*), minusOne, always, ::rename)                 \
  X(fsync, int (*)(int), minusOne, always, ::fsync)                                        \
  X(unlink, int (*)(const char*), minusOne, always, ::unlink)                              \
  X(mkostemp, int (*)(char*, int), minusOne, always, ::mkostemp)                           \
  X(fchmod, int (*)(int, mode_t), minusOne, always, ::fchmod)                              \
  X(fchown, int (*)(int, uid_t, gid_t), minusOne, always, ::fchown)                        \
  X(lseek, off_t (*)(int, off_t, int), minusOne, always, ::lseek)                          \
  X(ftruncate, int (*)(int, off_t), minusOne, always, ::ftruncate)                         \
  X(umask, mode_t (*)(mode_t), never, always, ::umask)                                     \
  X(readlink, ssize_t (*)(const char*, char*, size_t), minusOne, always, ::readlink)       \
  X(execv, int (*)(const char*, char* const*), minusOne, always, ::execv)                  \
  X(nanosleep, int (*)(const timespec*, timespec*), minusOne, always, ::nanosleep)         \
  X(clock_gettime, int (*)(clockid_t, timespec*), minusOne, always, ::clock_gettime)       \
  X(raise, int (*)(int), minusOne, always, ::raise)                                        \
  X(sigaction, int (*)(int, const struct sigaction*, struct sigaction*), minusOne, always, \
    ::sigaction)                                                                           \
  X(pthread_sigmask, int (*)(int, const sigset_t*, sigset_t*), errorNumber, always,        \
    ::pthread_sigmask)                                                                     \
  X(sigpending, int (*)(sigset_t*), minusOne, always, ::sigpending)                        \
  X(pthread_kill, int (*)(pthread_t, int), errorNumber, always, ::pthread_kill)            \
  X(pthread_create, int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*),   \
    errorNumber, always, ::pthread_create)                                                 \
  X(pthread_join, int (*)(pthread_t, void**), errorNumber, always, ::pthread_join)         \
  X(dlopen, void* (*)(const char*, int), null, always, ::dlopen)                           \
  X(dlsym, void* (*)(void*, const char*), null, always, ::dlsym)

struct SystemCalls {
#define DMCAL_SYSTEM_CALL_FIELD(name, type, fails, retry, call) std::type_identity_t<type> name;
  DMCAL_SYSTEM_CALLS(DMCAL_SYSTEM_CALL_FIELD)
#undef DMCAL_SYSTEM_CALL_FIELD
};

inline constexpr SystemCalls kRealSystemCalls{
#define DMCAL_SYSTEM_CALL_REAL(name, type, fails, retry, call) call,
    DMCAL_SYSTEM_CALLS(DMCAL_SYSTEM_CALL_REAL)
#undef DMCAL_SYSTEM_CALL_REAL
};
inline const SystemCalls& realSystemCalls() {
  return kRealSystemCalls;
}

namespace detail {
// The one table of the process. Only tests ever store into it; the program reads it, signal
// handlers included (a read of a pointer that nothing changes while they run).
inline SystemCalls calls = kRealSystemCalls;
}  // namespace detail

// The table in use: the system's own calls unless a test has put others in. Tests replace
// entries before the code under test runs and put realSystemCalls() back after it.
inline SystemCalls& systemCalls() {
  return detail::calls;
}

// ---- By name ---------------------------------------------------------------------------------

// Any entry, cast to its own type by whoever sets it (as dlsym's result is).
using SystemCall = void (*)();
// `call` in place of the entry `name`; nullptr puts the system's own back. False: no such entry.
bool setSystemCall(std::string_view name, SystemCall call);
// The entry in use; nullptr: no such entry.
SystemCall getSystemCall(std::string_view name);
// The name after `name` in the table (the first for nullptr); nullptr after the last.
const char* nextSystemCall(const char* name);
// How the entry `name` fails; Fails::never for a name not in the table.
Fails failsBy(std::string_view name);

// ---- The calls, by the rule for interruptions ------------------------------------------------

namespace detail {
template <Fails how, typename Result>
bool interrupted(Result result) {
  if constexpr (how == Fails::minusOne) {
    return result == -1 && errno == EINTR;
  } else if constexpr (how == Fails::errorNumber) {
    return result == EINTR;
  } else {
    return false;
  }
}

// poll, made again after an interruption with the time left of its wait.
int pollForTimeLeft(pollfd* fds, nfds_t count, int timeoutMs);

template <Fails how, Retry retry, typename Entry, typename... Args>
auto retried(Entry SystemCalls::*entry, Args... args) {
  if constexpr (retry == Retry::timeLeft) {
    return pollForTimeLeft(args...);
  } else {
    for (;;) {
      const auto result = (calls.*entry)(args...);
      if (retry == Retry::never || !interrupted<how>(result)) return result;
      if (retry == Retry::untilBreak && breakRaised()) return result;
    }
  }
}
}  // namespace detail

// sys::NAME(args...) makes the call through the table, by the rule. Async-signal-safe where the
// call itself is. poll is given the time left when it is made again.
namespace sys {
#define DMCAL_SYSTEM_CALL_RETRIED(name, type, fails, retry, call)                    \
  template <typename... Args>                                                        \
  auto name(Args... args) {                                                          \
    return detail::retried<Fails::fails, Retry::retry>(&SystemCalls::name, args...); \
  }
DMCAL_SYSTEM_CALLS(DMCAL_SYSTEM_CALL_RETRIED)
#undef DMCAL_SYSTEM_CALL_RETRIED
}  // namespace sys

}  // namespace dmcal::posix
