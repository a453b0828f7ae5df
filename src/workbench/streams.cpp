#include "workbench/streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "posix/descriptor_io.h"

namespace dmcal::workbench {
namespace {

// The forms take no break of their own: SIGINT ends them by its default action.
constexpr posix::WaitPolicy kNoBreak{-1, false};

}  // namespace

// ---- A list file ----------------------------------------------------------------------------

FileSource::FileSource(const std::string& name)
    : owned_(name != "-"), fd_(owned_ ? ::open(name.c_str(), O_RDONLY | O_CLOEXEC) : STDIN_FILENO) {
  if (fd_ < 0) openError_ = errno;
}

FileSource::~FileSource() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

// A non-blocking standard input ("try again") is waited on, not taken for a failure.
long FileSource::read(char* into, std::size_t size) {
  const posix::IoResult got = posix::readSome(fd_, into, size, kNoBreak);
  if (got.outcome == posix::Outcome::failed) {
    errno = got.error;
    return -1;
  }
  return static_cast<long>(got.count);
}

// ---- Lines ----------------------------------------------------------------------------------

// Moves the unread bytes to the front and reads more after them.
bool LineReader::fill() {
  if (atEnd_) return false;
  std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  const long got = source_.read(buffer_ + end_, kCapacity - end_);
  if (got <= 0) {
    atEnd_ = true;
    if (got < 0) error_ = errno;
    return false;
  }
  end_ += static_cast<std::size_t>(got);
  return true;
}

bool LineReader::next(Line& line) {
  for (;;) {
    const char* start = buffer_ + begin_;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
    if (lf != nullptr) {
      const auto length = static_cast<std::size_t>(lf - start);
      begin_ += length + 1;
      line.tooLong = skipping_ || length > kMaxLine;
      skipping_ = false;
      line.text = line.tooLong ? std::string_view() : std::string_view(start, length);
      if (!line.text.empty() && line.text.back() == '\r') line.text.remove_suffix(1);
      return true;
    }
    if (skipping_ || end_ - begin_ > kMaxLine) {  // no need to keep the text
      skipping_ = true;
      begin_ = end_ = 0;
    }
    if (!fill()) break;
  }
  // The last line, without a LF.
  if (error_ != 0 || (begin_ == end_ && !skipping_)) return false;
  line.tooLong = skipping_;
  line.text = skipping_ ? std::string_view() : std::string_view(buffer_ + begin_, end_ - begin_);
  if (!line.text.empty() && line.text.back() == '\r') line.text.remove_suffix(1);
  begin_ = end_;
  skipping_ = false;
  return true;
}

// ---- Output ---------------------------------------------------------------------------------

void FdSink::send(const char* bytes, std::size_t size) {
  if (size == 0 || error_ != 0) return;
  const posix::IoResult written = posix::writeAll(fd_, bytes, size, kNoBreak);
  if (written.outcome == posix::Outcome::failed) error_ = written.error;
}

void FdSink::write(std::string_view bytes) {
  if (error_ != 0) return;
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
