/*
 * Cuts a byte source into lines inside one fixed buffer. next() looks for a LF among the unread
 * bytes between begin_ and end_ and calls fill() for more when there is none. The text returned is
 * a view into that buffer, so it must be used before the next call, which may move or overwrite
 * the bytes.
 */
#include "workbench/line_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dmcal::workbench {

long FdSource::read(char* into, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd_, into, size);
    // A read interrupted by a signal is tried again; other failures go back as -1 with errno still
    // set for fill().
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

long MemorySource::read(char* into, std::size_t size) {
  const std::size_t count = size < rest_.size() ? size : rest_.size();
  std::memcpy(into, rest_.data(), count);
  rest_.remove_prefix(count);
  return static_cast<long>(count);
}

// Moves the unread bytes to the front and reads more after them.
bool LineReader::fill() {
  if (atEnd_) return false;
  std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  // At most kMaxLine unread bytes are left at this point, so kCapacity must be larger: a read of
  // size 0 would look like the end of the input.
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
      // Remembers that the line's start was dropped, so that its tail is not returned as a line of
      // its own once the LF arrives.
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

}  // namespace dmcal::workbench
