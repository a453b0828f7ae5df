// Where the command-line forms write their text: standard output and standard error through a
// buffer, or a string (tests, fuzzing).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dmcal::workbench {

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(std::string_view bytes) = 0;
};

class StringSink : public Sink {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

// A file descriptor behind a fixed buffer. The first failed write is kept (its errno) and later
// output is dropped, so that the caller reports it once at the end.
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

 private:
  void send(const char* bytes, std::size_t size);

  static constexpr std::size_t kCapacity = 64 * 1024;
  int fd_;
  int error_ = 0;
  std::size_t used_ = 0;
  char buffer_[kCapacity];
};

}  // namespace dmcal::workbench
