#include "picture/picture_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "workbench/locale_text.h"

namespace dmcal::picture {
namespace {

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void say(workbench::Sink& err, const std::string& what, int error) {
  err.write("dmcal: " + what + ": " + std::strerror(error) + '\n');
}

// The mode a new file gets from open(2): 0666 less the umask, which can only be read by setting it.
mode_t newFileMode() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

PictureFile::~PictureFile() {
  if (fd_ >= 0) discard();
}

bool PictureFile::open(const std::string& path, const char* binaryName, workbench::Sink& err) {
  if (path.empty() || path == "-") {
    if (binaryName != nullptr && ::isatty(STDOUT_FILENO)) {
      err.write(std::string("dmcal: refusing to write ") + binaryName +
                " to a terminal; use -o FILE or redirect\n");
      return false;
    }
    sink_ = std::make_unique<workbench::FdSink>(STDOUT_FILENO);
    return true;
  }
  path_ = path;
  struct stat status;
  if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    say(err, workbench::printable(path), EISDIR);
    return false;
  }
  if (!openUnnamed(err)) return false;
  sink_ = std::make_unique<workbench::FdSink>(fd_);
  return true;
}

// An unnamed file in the target's folder (O_TMPFILE); where the file system has none, a named
// temporary file beside the target.
bool PictureFile::openUnnamed(workbench::Sink& err) {
  const std::string folder = folderOf(path_);
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0) return true;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    say(err, workbench::printable(path_), errno);
    return false;
  }
  const std::size_t slash = path_.rfind('/');
  scratch_ = folder + "/." + path_.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
  fd_ = ::mkostemp(scratch_.data(), O_CLOEXEC);
  if (fd_ < 0 || ::fchmod(fd_, newFileMode()) != 0) {
    say(err, workbench::printable(path_), errno);
    discard();
    return false;
  }
  return true;
}

// Links the unnamed file under a temporary name, then renames that over the target: rename is
// the one step that replaces a file atomically.
bool PictureFile::name(workbench::Sink& err) {
  if (scratch_.empty()) {
    const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
    scratch_ = folderOf(path_) + "/.dmcal-picture-" + std::to_string(::getpid());
    const auto link = [&] {
      return ::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, scratch_.c_str(), AT_SYMLINK_FOLLOW);
    };
    // A name left by an earlier run of the same process number, which no run uses now.
    int linked = link();
    if (linked != 0 && errno == EEXIST) {
      ::unlink(scratch_.c_str());
      linked = link();
    }
    if (linked != 0) {
      const int error = errno;
      scratch_.clear();
      say(err, workbench::printable(path_), error);
      return false;
    }
  }
  if (::rename(scratch_.c_str(), path_.c_str()) != 0) {
    say(err, workbench::printable(path_), errno);
    return false;
  }
  scratch_.clear();
  return true;
}

void PictureFile::discard() {
  sink_.reset();
  if (!scratch_.empty()) ::unlink(scratch_.c_str());
  scratch_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool PictureFile::close(bool keep, workbench::Sink& err) {
  const bool sent = sink_ == nullptr || sink_->flush();
  if (!sent)
    say(err, path_.empty() ? "standard output" : workbench::printable(path_), sink_->error());
  if (path_.empty()) return sent;
  bool named = false;
  if (sent && keep) {
    if (::fsync(fd_) != 0) {
      say(err, workbench::printable(path_), errno);
    } else {
      named = name(err);
    }
  }
  discard();
  return sent && (named || !keep);
}

}  // namespace dmcal::picture
