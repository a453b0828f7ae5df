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
  read_ += static_cast<std::uint64_t>(got);
  return true;
}

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

const char* lineEnd(const char* from, const char* to) {
  for (; from != to; ++from) {
    if (*from == '\n' || *from == '\r') return from;
  }
  return nullptr;
}

}  // namespace

void LineReader::dropByteOrderMark() {
  static constexpr std::string_view kMark = "\xEF\xBB\xBF";
  const auto held = [this] { return std::string_view(buffer_ + begin_, end_ - begin_); };
  while (held().size() < kMark.size() && kMark.starts_with(held()) && fill()) {
  }
  if (held().starts_with(kMark)) begin_ += kMark.size();
  atStart_ = false;
}

void LineReader::noteLead(const char* from, std::size_t size) {
  for (std::size_t i = 0; lead_ == 0 && i < size; ++i) {
    if (!isBlank(from[i])) lead_ = from[i];
  }
}

// The line from `start` up to its end at `stop` (a CR or LF in the buffer).
void LineReader::take(Line& line, const char* start, const char* stop) {
  const auto length = static_cast<std::size_t>(stop - start);
  line.tooLong = skipping_ || length > kMaxLine;
  if (line.tooLong) noteLead(start, length);
  line.text = line.tooLong ? std::string_view() : std::string_view(start, length);
  line.lead = lead_;
  skipping_ = false;
  lead_ = 0;
  begin_ = static_cast<std::size_t>(stop - buffer_);
  if (begin_ < end_ && *stop == '\r') afterCr_ = true;
  if (begin_ < end_) ++begin_;
}

bool LineReader::next(Line& line) {
  if (atStart_) dropByteOrderMark();
  for (;;) {
    if (afterCr_ && begin_ < end_) {
      if (buffer_[begin_] == '\n') ++begin_;
      afterCr_ = false;
    }
    const char* start = buffer_ + begin_;
    if (const char* stop = lineEnd(start, buffer_ + end_)) {
      take(line, start, stop);
      return true;
    }
    if (skipping_ || end_ - begin_ > kMaxLine) {  // no need to keep the text
      noteLead(start, end_ - begin_);
      skipping_ = true;
      begin_ = end_ = 0;
    }
    if (!fill()) break;
  }
  // The last line, without a line end.
  if (error_ != 0 || (begin_ == end_ && !skipping_)) return false;
  take(line, buffer_ + begin_, buffer_ + end_);
  return true;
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
