// The system calls of the host I/O layer, kept in one table so that a test can put a fault into
// any of them (an interruption, "try again", a short write, a full disk, no descriptors left)
// in-process, without a device that really fails. Everything in posix/ calls through it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

namespace dmcal::posix {

struct SystemCalls {
  ssize_t (*read)(int fd, void* into, size_t size);
  ssize_t (*write)(int fd, const void* bytes, size_t size);
  int (*poll)(pollfd* fds, nfds_t count, int timeoutMs);
  int (*pipe2)(int fds[2], int flags);
  int (*sigaction)(int sig, const struct sigaction* action, struct sigaction* previous);
  int (*open)(const char* path, int flags, ...);
  int (*close)(int fd);
  int (*stat)(const char* path, struct stat* status);
  int (*lstat)(const char* path, struct stat* status);
  int (*fstat)(int fd, struct stat* status);
  ssize_t (*readlink)(const char* path, char* into, size_t size);
  int (*mkostemp)(char* pattern, int flags);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  off_t (*lseek)(int fd, off_t offset, int whence);
  int (*ftruncate)(int fd, off_t length);
  int (*fsync)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  mode_t (*umask)(mode_t mask);
  int (*execv)(const char* path, char* const argv[]);
  int (*clock_gettime)(clockid_t clock, timespec* now);
};

inline constexpr SystemCalls kRealSystemCalls{
    ::read,  ::write,  ::poll,     ::pipe2,    ::sigaction, ::open,         ::close, ::stat,
    ::lstat, ::fstat,  ::readlink, ::mkostemp, ::fchmod,    ::fchown,       ::lseek, ::ftruncate,
    ::fsync, ::rename, ::unlink,   ::umask,    ::execv,     ::clock_gettime};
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

}  // namespace dmcal::posix
