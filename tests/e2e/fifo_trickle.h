// A list that comes in slowly: the writing end of a FIFO a program under test reads from, each
// part written when the test has seen what the last one made.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "pty_session.h"

namespace dmcal::test {

// The writing end of a FIFO the program reads its list from, opened once the program has opened
// the other end (a run that ends before that fails the wait, and the test with it).
class Trickle {
 public:
  explicit Trickle(const std::string& path) : path_(path) {
    if (::mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo " << path;
  }
  ~Trickle() { close(); }
  Trickle(const Trickle&) = delete;
  Trickle& operator=(const Trickle&) = delete;

  bool open(PtySession& run) {
    const bool opened = run.waitFor([this](const PtySession&) {
      fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      return fd_ >= 0;
    });
    if (opened) ::fcntl(fd_, F_SETFL, 0);
    return opened;
  }
  void send(const std::string& lines) {
    ASSERT_EQ(::write(fd_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace dmcal::test
