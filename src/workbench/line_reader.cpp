// The lines of a list, out of any byte source: no host call here, so that the list forms read
// the same lines wherever they run.
#include <cerrno>
#include <cstring>

#include "workbench/streams.h"

namespace dmcal::workbench {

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

}  // namespace dmcal::workbench
