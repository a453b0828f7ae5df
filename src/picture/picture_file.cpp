/*
 * Opens the place for a picture's bytes and, for a file, puts it under its name in one step at the
 * end. open() chooses standard output or a temporary file in the target's folder, the caller
 * writes through sink(), and close() flushes, syncs and renames, or drops the file. An empty path_
 * marks standard output, and scratch_ holds a temporary name that still has to be renamed or
 * removed.
 */
#include "picture/picture_file.h"

#include <unistd.h>

#include <cerrno>

#include "posix/error_mapping.h"
#include "posix/files.h"
#include "workbench/locale_text.h"

namespace dmcal::picture {
namespace {

// "out.pdf" gives ".", "/out.pdf" gives "/", and "a/out.pdf" gives "a". The temporary file must be
// in the target's own folder, as a rename does not cross file systems.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void say(workbench::Sink& err, const std::string& what, int error) {
  err.write("dmcal: " + what + ": " + posix::messageFor(error) + '\n');
}

}  // namespace

PictureFile::~PictureFile() {
  if (fd_ >= 0) discard();
}

bool PictureFile::open(const std::string& path, const char* binaryName, workbench::Sink& err) {
  if (path.empty() || path == "-") {
    if (binaryName != nullptr && posix::isTerminal(STDOUT_FILENO)) {
      err.write(std::string("dmcal: refusing to write ") + binaryName +
                " to a terminal; use -o FILE or redirect\n");
      return false;
    }
    sink_ = std::make_unique<workbench::FdSink>(STDOUT_FILENO);
    return true;
  }
  path_ = path;
  // Asked before any drawing, since the rename would fail on a folder only at the very end.
  if (posix::isFolder(path)) {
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
  posix::Opened file = posix::createUnnamed(folder);
  if (file.fd < 0 && posix::unnamedUnsupported(file.error)) {
    const std::size_t slash = path_.rfind('/');
    // For "a/out.pdf" the template is "a/.out.pdf.XXXXXX".
    scratch_ = folder + "/." + path_.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
    file = posix::createScratch(scratch_);
    if (file.fd < 0) scratch_.clear();
  }
  fd_ = file.fd;
  if (fd_ < 0) say(err, workbench::printable(path_), file.error);
  return fd_ >= 0;
}

// Links the unnamed file under a temporary name, then renames that over the target.
bool PictureFile::name(workbench::Sink& err) {
  if (scratch_.empty()) {
    // A name no other running process uses; one left by an ended run of the same number is
    // replaced.
    const std::string scratch =
        folderOf(path_) + "/.dmcal-picture-" + std::to_string(posix::processId());
    // Two steps, because a link cannot replace an existing target while a rename can.
    if (const int error = posix::linkUnnamed(fd_, scratch); error != 0) {
      say(err, workbench::printable(path_), error);
      return false;
    }
    // Set only once the link exists, so that discard() removes it if the rename fails.
    scratch_ = scratch;
  }
  if (const int error = posix::renameFile(scratch_, path_); error != 0) {
    say(err, workbench::printable(path_), error);
    return false;
  }
  scratch_.clear();
  return true;
}

void PictureFile::discard() {
  // The sink writes to fd_, so it goes before the descriptor is closed. An unnamed file disappears
  // with that close.
  sink_.reset();
  if (!scratch_.empty()) posix::removeName(scratch_);
  scratch_.clear();
  if (fd_ >= 0) posix::closeDescriptor(fd_);
  fd_ = -1;
}

bool PictureFile::close(bool keep, workbench::Sink& err) {
  const bool sent = sink_ == nullptr || sink_->flush();
  if (!sent)
    say(err, path_.empty() ? "standard output" : workbench::printable(path_), sink_->error());
  if (path_.empty()) return sent;
  bool named = false;
  if (sent && keep) {
    // The data is synced before the rename, so that a crash does not leave the name on a file
    // whose contents were not yet stored.
    if (const int error = posix::syncFile(fd_); error != 0) {
      say(err, workbench::printable(path_), error);
    } else {
      named = name(err);
    }
  }
  discard();
  // A file dropped because `keep` is false counts as success if its bytes were sent.
  return sent && (named || !keep);
}

}  // namespace dmcal::picture
