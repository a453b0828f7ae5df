// Where the command-line forms' bytes come from and go to: a list file read line by line, and
// standard output and standard error written through a buffer. Every system call of the forms
// is made here, through the host I/O layer (posix/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dmcal::workbench {

class Progress;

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
  // The progress line is kept up while a read waits.
  void reportTo(Progress& progress);
  long read(char* into, std::size_t size) override;

 private:
  bool owned_;  // opened here, so closed here
  int fd_ = -1;
  Progress* progress_ = nullptr;
  int openError_ = 0;
};

struct Line {
  std::string_view text;  // valid until the next call; empty for a line that is too long
  bool tooLong = false;
  char lead = 0;  // a line that is too long: its first byte that is not a blank, or 0
};

// The lines of a list, read through a fixed buffer so that a file of any size streams in
// constant memory. A line ends with LF, CR LF or a CR alone; a UTF-8 byte-order mark at the start
// of the input is dropped. A line whose content is longer than the limit is handed back flagged,
// without its text but with its first byte that is not a blank (space or tab).
class LineReader {
 public:
  static constexpr std::size_t kMaxLine = 4096;

  explicit LineReader(ByteSource& source) : source_(source) {}
  // The next line; false at the end of the input or after a read failure (see error()).
  bool next(Line& line);
  int error() const { return error_; }
  // The bytes of the input taken up to the end of the last line handed back.
  std::uint64_t consumed() const { return read_ - (end_ - begin_); }

 private:
  bool fill();
  void dropByteOrderMark();
  void noteLead(const char* from, std::size_t size);
  void take(Line& line, const char* start, const char* stop);

  static constexpr std::size_t kCapacity = 64 * 1024;
  ByteSource& source_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool atStart_ = true;    // nothing read yet: a byte-order mark may come
  bool afterCr_ = false;   // the last line ended with CR: an LF next belongs to it
  bool skipping_ = false;  // inside a line that was too long, up to its end
  char lead_ = 0;          // the skipped line's first byte that is not a blank, once seen
  bool atEnd_ = false;
  int error_ = 0;
  std::uint64_t read_ = 0;  // bytes read from the source
  char buffer_[kCapacity];
};

// ---- Writing --------------------------------------------------------------------------------

// Told around each write to a terminal that something else draws on too (the progress line):
// before it, so that the drawing can be taken away, and after it.
class OutputGuard {
 public:
  virtual ~OutputGuard() = default;
  virtual void beforeOutput() = 0;
  // `atLineStart`: the output ended with a line end.
  virtual void afterOutput(bool atLineStart) = 0;
};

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

// A file descriptor behind a fixed buffer, or written through at once (a terminal, where each
// row should appear as soon as it is made, and standard error), by the host I/O layer's policy
// (a full non-blocking handle is waited on). The first failed write is kept (its errno) and later
// output is dropped, so that the caller stops and reports it once.
class FdSink : public Sink {
 public:
  enum class Buffering : unsigned char { full, none };

  explicit FdSink(int fd, Buffering buffering = Buffering::full) : fd_(fd), buffering_(buffering) {}
  ~FdSink() override { flush(); }
  FdSink(const FdSink&) = delete;
  FdSink& operator=(const FdSink&) = delete;

  // Standard output: buffered unless it is a terminal.
  static Buffering outputBuffering(int fd);

  // What `earlier` holds is sent before anything this sink writes, so that a message comes after
  // the rows written before it, when both go to one file (2>&1). Separate files are left alone:
  // no order between them can be seen, and a flush per message would cost a list with many
  // warnings its buffering.
  void after(FdSink& earlier);

  void guardedBy(OutputGuard* guard) { guard_ = guard; }

  void write(std::string_view bytes) override;
  // Sends what is buffered; false once any write has failed.
  bool flush();
  int fd() const { return fd_; }
  int error() const { return error_; }
  bool failed() const override { return error_ != 0; }
  std::uint64_t written() const { return written_; }  // bytes taken, sent or buffered

 private:
  void send(const char* bytes, std::size_t size);

  static constexpr std::size_t kCapacity = 64 * 1024;
  int fd_;
  Buffering buffering_;
  FdSink* earlier_ = nullptr;
  OutputGuard* guard_ = nullptr;
  std::uint64_t written_ = 0;
  int error_ = 0;
  std::size_t used_ = 0;
  char buffer_[kCapacity];
};

}  // namespace dmcal::workbench
