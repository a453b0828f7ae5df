#include "posix/files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "posix/process_calls.h"
#include "posix/signal_dispositions.h"
#include "posix/system_calls.h"

namespace dmcal::posix {
namespace {

Opened openedOrError(int fd) {
  // errno is read here, so no other call may come between the failed open and this function.
  return fd >= 0 ? Opened{fd, 0} : Opened{-1, errno};
}

int zeroOrError(int answer) {
  return answer == 0 ? 0 : errno;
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

bool regularFileSpan(int fd, FileSpan& span) {
  struct stat status {};
  if (sys::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const off_t offset = sys::lseek(fd, 0, SEEK_CUR);
  if (offset < 0) return false;
  span = {static_cast<long long>(offset), static_cast<long long>(status.st_size)};
  return true;
}

// ---- Writing where the user points ---------------------------------------------------------

namespace {

FileStatus statusFrom(int answer, const struct stat& status) {
  if (answer != 0) return FileStatus{errno};
  FileStatus found;
  found.folder = S_ISDIR(status.st_mode);
  found.regular = S_ISREG(status.st_mode);
  found.link = S_ISLNK(status.st_mode);
  found.links = status.st_nlink;
  found.mode = status.st_mode & 0777;
  found.owner = status.st_uid;
  found.group = status.st_gid;
  found.device = status.st_dev;
  found.inode = status.st_ino;
  return found;
}

// The umask, read while the process has one thread: before main.
const mode_t kCreationMask = [] {
  const mode_t mask = sys::umask(022);
  sys::umask(mask);
  return mask;
}();

// Linux follows at most 40 links in one name.
constexpr int kMaxLinks = 40;

// The scratch file that an ending signal would leave behind. Static, because a handler reaches
// nothing else; the name is written only on the program's thread while `armed` is clear.
struct PendingScratch {
  char path[4096];
  std::atomic<bool> armed;
};
PendingScratch pendingScratch;
static_assert(std::atomic<bool>::is_always_lock_free, "read by a signal handler");

// The signals that end the process by default and that a user sends to stop a run.
constexpr int kStoppingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void removeScratchAndEnd(int sig) {
  if (pendingScratch.armed.load(std::memory_order_acquire)) {
    sys::unlink(pendingScratch.path);
  }
  resetToDefault(sig);
  raiseSignal(sig);  // delivered, by its default action, as the handler returns
}

void armRemoval(const std::string& path) {
  pendingScratch.armed.store(false, std::memory_order_release);
  if (path.size() >= sizeof pendingScratch.path) return;
  path.copy(pendingScratch.path, path.size());
  pendingScratch.path[path.size()] = '\0';
  pendingScratch.armed.store(true, std::memory_order_release);
  for (const int sig : kStoppingSignals) {
    if (!ignoredAtStart(sig)) setDisposition(sig, removeScratchAndEnd);
  }
}

void disarmRemoval() {
  pendingScratch.armed.store(false, std::memory_order_release);
}

}  // namespace

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

FileStatus statusOf(const std::string& path) {
  struct stat status {};
  return statusFrom(sys::stat(path.c_str(), &status), status);
}

FileStatus statusOf(int fd) {
  struct stat status {};
  return statusFrom(sys::fstat(fd, &status), status);
}

FileStatus followLinks(const std::string& path, std::string& name) {
  name = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat status {};
    const FileStatus found = statusFrom(sys::lstat(name.c_str(), &status), status);
    if (found.error != 0 || !found.link) return found;
    char target[4096];
    const ssize_t length = sys::readlink(name.c_str(), target, sizeof target);
    if (length < 0) return FileStatus{errno};
    if (static_cast<std::size_t>(length) == sizeof target) return FileStatus{ENAMETOOLONG};
    const std::string to(target, static_cast<std::size_t>(length));
    name = to.front() == '/' ? to : folderOf(name) + "/" + to;
  }
  return FileStatus{ELOOP};
}

Opened openInPlace(const std::string& path) {
  return openedOrError(sys::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0));
}

unsigned newFileMode() {
  return 0666 & ~kCreationMask;
}

Opened createScratch(const std::string& folder, unsigned mode, std::string& made) {
  made = folder + "/.dmcal-XXXXXX";
  const Opened opened = openedOrError(sys::mkostemp(made.data(), O_CLOEXEC));
  if (opened.fd < 0) return opened;
  if (sys::fchmod(opened.fd, mode) == 0) {
    armRemoval(made);
    return opened;
  }
  const int error = errno;
  sys::unlink(made.c_str());
  sys::close(opened.fd);
  return {-1, error};
}

void takeOwners(int fd, unsigned owner, unsigned group) {
  if (sys::fchown(fd, owner, group) == 0) return;
  sys::fchown(fd, static_cast<uid_t>(-1), group);
}

int truncateHere(int fd) {
  const off_t end = sys::lseek(fd, 0, SEEK_CUR);
  if (end < 0) return errno;
  return zeroOrError(sys::ftruncate(fd, end));
}

int syncFile(int fd) {
  return zeroOrError(sys::fsync(fd));
}

int syncFolder(const std::string& folder) {
  const int fd = sys::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  // A folder the run may write in but not read (mode -wx) cannot be opened to be synced.
  if (fd < 0) return errno == EACCES ? 0 : errno;
  int error = zeroOrError(sys::fsync(fd));
  if (error == EINVAL) error = 0;  // a file system that syncs no folders
  sys::close(fd);
  return error;
}

// Disarmed first: a signal in between leaves the scratch file rather than remove a name that may
// by then be another's.
int publishScratch(const std::string& scratch, const std::string& target) {
  disarmRemoval();
  return zeroOrError(sys::rename(scratch.c_str(), target.c_str()));
}

void removeScratch(const std::string& scratch) {
  disarmRemoval();
  sys::unlink(scratch.c_str());
}

// ---- Running another program ----------------------------------------------------------------

std::string runningProgram() {
  char path[4096];
  const ssize_t length = sys::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  return std::string(path, static_cast<std::size_t>(length));
}

int execute(const std::string& path, char** argv) {
  sys::execv(path.c_str(), argv);
  return errno;
}

}  // namespace dmcal::posix
