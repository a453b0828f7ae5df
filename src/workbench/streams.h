// Where the command-line forms' bytes come from and go to: a list file read line by line, and
// standard output and standard error written through a buffer. Every system call of the forms
// is made here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dmcal::workbench {

// ---- Reading --------------------------------------------------------------------------------

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes into `into`; 0 at the end (a read of 0 bytes, and only that); -1 on a
  // failure, with errno set.
  virtual long read(char* into, std::size_t size) = 0;
};

// A file by its name; "-" is standard input, which is left open.
class FileSource : public ByteSource {
 public:
  explicit FileSource(const std::string& name);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  int openError() const { return openError_; }  // errno of a failed open, or 0
  long read(char* into, std::size_t size) override;

 private:
  bool owned_;  // opened here, so closed here
  int fd_;
  int openError_ = 0;
};

struct Line {
  std::string_view text;  // valid until the next call
  bool tooLong = false;
};

// The lines of a list, read through a fixed buffer so that a file of any size streams in
// constant memory. A line ends with LF; a CR before the LF is dropped. A line longer than the
// limit is handed back flagged and without its text.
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

// ---- Writing --------------------------------------------------------------------------------

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(std::string_view bytes) = 0;
  // A write has failed: nothing more reaches the sink, and a run that writes to it stops.
  virtual bool failed() const { return false; }
};

// A string (tests, fuzzing).
class StringSink : public Sink {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

// A file descriptor behind a fixed buffer, written by the host I/O layer's policy (a full
// non-blocking handle is waited on). The first failed write is kept (its errno) and later output
// is dropped, so that the caller stops and reports it once.
class FdSink : public Sink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  ~FdSink() override { flush(); }
  FdSink(const FdSink&) = delete;
  FdSink& operator=(const FdSink&) = delete;

  void write(std::string_view bytes) override;
  // Sends what is buffered; false once any write has failed.
  bool flush();
  int error() const { return error_; }
  bool failed() const override { return error_ != 0; }

 private:
  void send(const char* bytes, std::size_t size);

  static constexpr std::size_t kCapacity = 64 * 1024;
  int fd_;
  int error_ = 0;
  std::size_t used_ = 0;
  char buffer_[kCapacity];
};

}  // namespace dmcal::workbench
