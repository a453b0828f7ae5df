// The command-line forms' standard handles through the host I/O layer, in-process: the layer's
// system calls are replaced so that standard input is an endless list (or one that first says
// "try again"), standard output fails as a device would, and standard error is kept.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "posix/system_calls.h"
#include "workbench/picture_forms.h"
#include "workbench/workbench.h"

namespace dmcal::test {
namespace {

// The forms' standard handles, scripted. Descriptors 0, 1 and 2 are always ready.
struct Handles {
  int inputTryAgain = 0;  // reads of standard input that answer EAGAIN first
  long inputLines = -1;   // lines of "145 145.6" before the end; -1: endless
  int outputError = 0;    // errno of every write to standard output; 0: taken
  long linesRead = 0;
  std::string out, err;

  static inline Handles* current = nullptr;

  static ssize_t read(int fd, void* into, size_t size) {
    Handles& h = *current;
    if (fd != 0) return ::read(fd, into, size);
    if (h.inputTryAgain > 0) {
      --h.inputTryAgain;
      errno = EAGAIN;
      return -1;
    }
    static constexpr char kLine[] = "145 145.6\n";
    const size_t length = sizeof kLine - 1;
    if (h.inputLines == 0 || size < length) return 0;
    if (h.inputLines > 0) --h.inputLines;
    ++h.linesRead;
    std::memcpy(into, kLine, length);
    return static_cast<ssize_t>(length);
  }
  static ssize_t write(int fd, const void* bytes, size_t size) {
    Handles& h = *current;
    if (fd == 1 && h.outputError != 0) {
      errno = h.outputError;
      return -1;
    }
    if (fd != 1 && fd != 2) return ::write(fd, bytes, size);
    (fd == 1 ? h.out : h.err).append(static_cast<const char*>(bytes), size);
    return static_cast<ssize_t>(size);
  }
  static int poll(pollfd* fds, nfds_t count, int timeoutMs) {
    int ready = 0;
    for (nfds_t i = 0; i < count; ++i) {
      fds[i].revents = fds[i].fd >= 0 && fds[i].fd <= 2 ? fds[i].events : 0;
      ready += fds[i].revents != 0;
    }
    return ready > 0 ? ready : ::poll(fds, count, timeoutMs);
  }
};

class ScriptedHandles {
 public:
  explicit ScriptedHandles(Handles& handles) {
    Handles::current = &handles;
    posix::SystemCalls& calls = posix::systemCalls();
    calls.read = &Handles::read;
    calls.write = &Handles::write;
    calls.poll = &Handles::poll;
  }
  ~ScriptedHandles() {
    posix::systemCalls() = posix::realSystemCalls();
    Handles::current = nullptr;
  }
  ScriptedHandles(const ScriptedHandles&) = delete;
  ScriptedHandles& operator=(const ScriptedHandles&) = delete;
};

class NoPictures : public workbench::PictureForms {
 public:
  bool begin(const workbench::Request&, workbench::Sink&, workbench::Progress&) override {
    return false;
  }
  void pair(const workbench::ChannelInput&) override {}
  void change(const workbench::ChannelInput&, const workbench::ChannelInput&) override {}
  workbench::ChannelRows& list() override { return rows_; }
  workbench::ChangeRows& changes() override { return changes_; }
  bool end(bool, workbench::Sink&) override { return true; }

 private:
  class Rows : public workbench::ChannelRows {
    void begin() override {}
    void write(const workbench::ChannelInput&, std::string_view) override {}
    void end() override {}
  } rows_;
  class Changes : public workbench::ChangeRows {
    void begin() override {}
    void write(const workbench::ChannelInput&, const workbench::ChannelInput&,
               std::string_view) override {}
    void end() override {}
  } changes_;
};

int listFromStandardInput(Handles& handles) {
  ScriptedHandles scripted(handles);
  NoPictures pictures;
  char name[] = "dmcal", list[] = "--list", dash[] = "-", format[] = "--format=bits";
  char* argv[] = {name, list, dash, format, nullptr};
  return runWorkbench(4, argv, pictures);
}

// The first failed write ends the list, with its report and status 1, however long the list:
// an endless one included (`yes '145 145.6' | dmcal --list - > /dev/full`).
TEST(WorkbenchStreams, TheFirstFailedWriteEndsTheList) {
  const std::pair<int, std::string> cases[] = {
      {ENOSPC, "No space left on device"},
      {EFBIG, "File too large"},  // ulimit -f, SIGXFSZ ignored
      {EPIPE, "Broken pipe"},     // a reader gone, SIGPIPE ignored by whoever started us
      {EIO, "Input/output error"},
  };
  for (const auto& [error, message] : cases) {
    SCOPED_TRACE(message);
    Handles handles;
    handles.outputError = error;
    EXPECT_EQ(listFromStandardInput(handles), 1);
    EXPECT_EQ(handles.err, "dmcal: standard output: " + message + "\n");
    EXPECT_LT(handles.linesRead, 100'000) << "the list went on after its output failed";
  }
}

// A non-blocking standard input that answers "try again" is waited on, not a failure.
TEST(WorkbenchStreams, ANonBlockingInputIsWaitedOn) {
  Handles handles;
  handles.inputTryAgain = 3;
  handles.inputLines = 2;
  EXPECT_EQ(listFromStandardInput(handles), 0);
  EXPECT_EQ(handles.err, "");
  EXPECT_EQ(std::count(handles.out.begin(), handles.out.end(), '\n'), 2);
}

}  // namespace
}  // namespace dmcal::test
