// The lines of a list, read through a fixed buffer so that a file of any size streams in
// constant memory. A line ends with LF; a CR before the LF is dropped. A line longer than the
// limit is handed back flagged and without its text.
#pragma once

#include <cstddef>
#include <string_view>

namespace dmcal::workbench {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes into `into`; 0 at the end; -1 on a failure, with errno set.
  virtual long read(char* into, std::size_t size) = 0;
};

class FdSource : public ByteSource {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  long read(char* into, std::size_t size) override;

 private:
  int fd_;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : rest_(bytes) {}
  long read(char* into, std::size_t size) override;

 private:
  std::string_view rest_;
};

struct Line {
  std::string_view text;  // valid until the next call
  bool tooLong = false;
};

class LineReader {
 public:
  static constexpr std::size_t kMaxLine = 4096;

  explicit LineReader(ByteSource& source) : source_(source) {}
  // The next line; false at the end of the input or after a read failure (see error()).
  bool next(Line& line);
  int error() const { return error_; }

 private:
  bool fill();

  static constexpr std::size_t kCapacity = 64 * 1024;
  ByteSource& source_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool skipping_ = false;  // inside a line that was too long, up to its LF
  bool atEnd_ = false;
  int error_ = 0;
  char buffer_[kCapacity];
};

}  // namespace dmcal::workbench
