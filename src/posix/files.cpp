#include "posix/files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "posix/system_calls.h"

namespace dmcal::posix {
namespace {

Opened openedOrError(int fd) {
  return fd >= 0 ? Opened{fd, 0} : Opened{-1, errno};
}

int zeroOrError(int answer) {
  return answer == 0 ? 0 : errno;
}

// The mode a new file gets from open(2): 0666 less the umask, which can only be read by setting it.
mode_t newFileMode() {
  const mode_t mask = sys::umask(022);
  sys::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

// ---- Opening and closing --------------------------------------------------------------------

Opened openToRead(const std::string& path) {
  return openedOrError(sys::open(path.c_str(), O_RDONLY | O_CLOEXEC, 0));
}

Opened openToAppend(const char* path, bool nonBlocking) {
  const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY;
  return openedOrError(sys::open(path, nonBlocking ? flags | O_NONBLOCK : flags, 0644));
}

void fillClosedStandardHandles() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (sys::fcntl(fd, F_GETFD, 0) != -1 || errno != EBADF) continue;
    // open() takes the lowest free number, which is this one: every lower one is open.
    const int opened = sys::open("/dev/null", O_RDONLY | O_NOCTTY, 0);
    if (opened >= 0 && opened != fd) sys::close(opened);
  }
}

void closeDescriptor(int fd) {
  sys::close(fd);
}

// ---- What a descriptor or a name is ---------------------------------------------------------

bool isTerminal(int fd) {
  return sys::isatty(fd) == 1;
}

bool sameFile(int fd, int other) {
  struct stat mine {
  }, theirs{};
  if (sys::fstat(fd, &mine) != 0 || sys::fstat(other, &theirs) != 0) return false;
  return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

bool isFolder(const std::string& path) {
  struct stat status {};
  return sys::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// ---- Replacing a file atomically ------------------------------------------------------------

Opened createUnnamed(const std::string& folder) {
  return openedOrError(sys::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
}

bool unnamedUnsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

Opened createScratch(std::string& pattern) {
  const Opened made = openedOrError(sys::mkostemp(pattern.data(), O_CLOEXEC));
  if (made.fd < 0) return made;
  if (sys::fchmod(made.fd, newFileMode()) == 0) return made;
  const int error = errno;
  sys::unlink(pattern.c_str());
  sys::close(made.fd);
  return {-1, error};
}

int linkUnnamed(int fd, const std::string& name) {
  const std::string unnamed = "/proc/self/fd/" + std::to_string(fd);
  const auto link = [&] {
    return sys::linkat(AT_FDCWD, unnamed.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
  };
  int linked = link();
  if (linked != 0 && errno == EEXIST) {
    sys::unlink(name.c_str());
    linked = link();
  }
  return zeroOrError(linked);
}

int syncFile(int fd) {
  return zeroOrError(sys::fsync(fd));
}

int renameFile(const std::string& from, const std::string& to) {
  return zeroOrError(sys::rename(from.c_str(), to.c_str()));
}

void removeName(const std::string& path) {
  sys::unlink(path.c_str());
}

// ---- Running another program ----------------------------------------------------------------

long processId() {
  return static_cast<long>(sys::getpid());
}

std::string runningProgram() {
  char path[4096];
  const ssize_t length = sys::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  return std::string(path, static_cast<std::size_t>(length));
}

bool isExecutable(const std::string& path) {
  return sys::access(path.c_str(), X_OK) == 0;
}

int execute(const std::string& path, char** argv) {
  sys::execv(path.c_str(), argv);
  return errno;
}

}  // namespace dmcal::posix
