#include "workbench/streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "posix/descriptor_io.h"
#include "posix/files.h"
#include "workbench/progress.h"

namespace dmcal::workbench {
namespace {

// The forms take no break of their own: SIGINT ends them by its default action.
constexpr posix::WaitPolicy kNoBreak{-1, false};

}  // namespace

// ---- A list file ----------------------------------------------------------------------------

FileSource::FileSource(const std::string& name) : owned_(name != "-") {
  const posix::Opened opened = owned_ ? posix::openToRead(name) : posix::Opened{STDIN_FILENO};
  fd_ = opened.fd;
  openError_ = opened.error;
}

FileSource::~FileSource() {
  if (owned_ && fd_ >= 0) posix::closeDescriptor(fd_);
}

void FileSource::reportTo(Progress& progress) {
  progress_ = &progress;
  progress.readFrom(fd_);
}

// A non-blocking standard input ("try again") is waited on, not taken for a failure. While the
// progress line is drawn, a wait for input ends when it is due to be drawn again.
long FileSource::read(char* into, std::size_t size) {
  posix::WaitPolicy policy = kNoBreak;
  posix::IoResult got;
  do {
    if (progress_ != nullptr) policy.limitMs = progress_->waitLimitMs();
    got = posix::readSome(fd_, into, size, policy);
    if (progress_ != nullptr) progress_->look();
  } while (got.outcome == posix::Outcome::timedOut);
  if (got.outcome == posix::Outcome::failed) {
    errno = got.error;
    return -1;
  }
  return static_cast<long>(got.count);
}

// ---- Output ---------------------------------------------------------------------------------

void FdSink::send(const char* bytes, std::size_t size) {
  if (size == 0 || error_ != 0) return;
  if (guard_ != nullptr) guard_->beforeOutput();
  const posix::IoResult written = posix::writeAll(fd_, bytes, size, kNoBreak);
  if (written.outcome == posix::Outcome::failed) error_ = written.error;
  if (guard_ != nullptr) guard_->afterOutput(written.count == size && bytes[size - 1] == '\n');
}

void FdSink::after(FdSink& earlier) {
  if (posix::sameFile(fd_, earlier.fd_)) earlier_ = &earlier;
}

FdSink::Buffering FdSink::outputBuffering(int fd) {
  return posix::isTerminal(fd) ? Buffering::none : Buffering::full;
}

void FdSink::write(std::string_view bytes) {
  if (earlier_ != nullptr) earlier_->flush();
  if (error_ != 0) return;
  written_ += bytes.size();
  if (buffering_ == Buffering::none) return send(bytes.data(), bytes.size());
  if (used_ + bytes.size() > kCapacity) {
    flush();
    if (bytes.size() >= kCapacity) return send(bytes.data(), bytes.size());
  }
  std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

bool FdSink::flush() {
  send(buffer_, used_);
  used_ = 0;
  return error_ == 0;
}

}  // namespace dmcal::workbench
