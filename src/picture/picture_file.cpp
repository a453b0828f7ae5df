#include "picture/picture_file.h"

#include <unistd.h>

#include <cerrno>

#include "posix/error_mapping.h"
#include "posix/files.h"
#include "workbench/locale_text.h"

namespace dmcal::picture {
namespace {

void say(workbench::Sink& err, const std::string& what, int error) {
  err.write("dmcal: " + what + ": " + posix::messageFor(error) + '\n');
}

// A binary format never goes to a terminal, whichever way it is named.
bool refusesTerminal(int fd, const char* binaryName, workbench::Sink& err) {
  if (binaryName == nullptr || !posix::isTerminal(fd)) return false;
  err.write(std::string("dmcal: refusing to write ") + binaryName +
            " to a terminal; use -o FILE or redirect\n");
  return true;
}

}  // namespace

PictureFile::~PictureFile() {
  if (fd_ >= 0) discard();
}

bool PictureFile::open(const std::string& path, const char* binaryName, workbench::Sink& err) {
  if (path.empty() || path == "-") {
    if (refusesTerminal(STDOUT_FILENO, binaryName, err)) return false;
    sink_ = std::make_unique<workbench::FdSink>(STDOUT_FILENO);
    return true;
  }
  path_ = path;
  if (!openTarget(err) || refusesTerminal(fd_, binaryName, err)) {
    discard();
    return false;
  }
  sink_ = std::make_unique<workbench::FdSink>(fd_);
  return true;
}

// The file is opened for writing before anything else is decided, so that a file the run may not
// write is refused as a shell redirection refuses it, not replaced by a new one.
bool PictureFile::openTarget(workbench::Sink& err) {
  const posix::FileStatus named = posix::statusOf(path_);
  if (named.error == ENOENT) return openNew(err);
  if (named.error != 0) return refuse(named.error, err);
  if (named.folder) return refuse(EISDIR, err);
  const posix::Opened opened = posix::openInPlace(path_);
  if (opened.fd < 0) return refuse(opened.error, err);
  fd_ = opened.fd;
  const posix::FileStatus file = posix::statusOf(fd_);
  if (!file.regular) return true;
  way_ = Way::rewritten;
  return openRegular(file, err);
}

// Nothing has the name yet: the picture is made where its symbolic links, if any, point.
bool PictureFile::openNew(workbench::Sink& err) {
  std::string name;
  const int error = posix::followLinks(path_, name).error;
  if (error != ENOENT) return refuse(error == 0 ? ENOENT : error, err);
  const int made = openReplacement(name, posix::newFileMode());
  return made == 0 || refuse(made, err);
}

// A regular file open in place on fd_ is replaced, with its mode and, where the run may set them,
// its owners; only one whose one name is known, since /dev/fd/N may name one that has none.
bool PictureFile::openRegular(const posix::FileStatus& file, workbench::Sink& err) {
  std::string name;
  if (file.links != 1 || !posix::followLinks(path_, name).sameFileAs(file)) return true;
  const int inPlace = fd_;
  if (const int made = openReplacement(name, file.mode); made != 0) {
    // A folder that takes no new file: the file, which the run may write, is rewritten in place.
    return made == EACCES || made == EPERM || refuse(made, err);
  }
  posix::takeOwners(fd_, file.owner, file.group);
  posix::closeDescriptor(inPlace);
  return true;
}

// A scratch file beside `name` that is to replace it, on fd_; 0, or errno with fd_ as it was.
int PictureFile::openReplacement(const std::string& name, unsigned mode) {
  std::string scratch;
  const posix::Opened made = posix::createScratch(posix::folderOf(name), mode, scratch);
  if (made.fd < 0) return made.error;
  fd_ = made.fd;
  scratch_ = scratch;
  target_ = name;
  way_ = Way::replaced;
  return 0;
}

bool PictureFile::refuse(int error, workbench::Sink& err) {
  say(err, workbench::printable(path_), error);
  return false;
}

// Puts the complete picture in place: a replacement synced and renamed over its target, and the
// folder synced after it; a file rewritten in place cut where the picture ends, and synced.
bool PictureFile::finish(workbench::Sink& err) {
  int error = 0;
  switch (way_) {
    case Way::written:
      return true;
    case Way::rewritten:
      error = posix::truncateHere(fd_);
      if (error == 0) error = posix::syncFile(fd_);
      break;
    case Way::replaced:
      error = posix::syncFile(fd_);
      if (error == 0) error = posix::publishScratch(scratch_, target_);
      if (error == 0) {
        scratch_.clear();
        error = posix::syncFolder(posix::folderOf(target_));
      }
      break;
  }
  return error == 0 || refuse(error, err);
}

void PictureFile::discard() {
  sink_.reset();
  if (!scratch_.empty()) posix::removeScratch(scratch_);
  scratch_.clear();
  if (fd_ >= 0) posix::closeDescriptor(fd_);
  fd_ = -1;
}

bool PictureFile::close(bool keep, workbench::Sink& err) {
  const bool sent = sink_ == nullptr || sink_->flush();
  if (!sent)
    say(err, path_.empty() ? "standard output" : workbench::printable(path_), sink_->error());
  if (path_.empty()) return sent;
  const bool finished = sent && keep && finish(err);
  discard();
  return sent && (finished || !keep);
}

}  // namespace dmcal::picture
