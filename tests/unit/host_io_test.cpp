// The host I/O layer's policy, fault by fault, in-process: its table of system calls is replaced
// so that each call site meets interruptions, "try again", short writes and the errors of a
// failing device without a device that really fails. Real pipes stand for the descriptors, so
// that readiness (a pipe with room, one that never has a byte) is the kernel's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "console/platform/host/keyboard_thread.h"
#include "console/platform/host/output_stream.h"
#include "console/platform/host/printer.h"
#include "console/platform/platform.h"
#include "posix/break_latch.h"
#include "posix/descriptor_io.h"
#include "posix/error_mapping.h"
#include "posix/files.h"
#include "posix/process_calls.h"
#include "posix/signal_dispositions.h"
#include "posix/system_calls.h"
#include "support/test_pipe.h"

namespace dmcal::test {
namespace {

using posix::Outcome;

// One scripted answer: at most `count` bytes go through the real call, or the call fails with
// `error` without being made.
struct Step {
  long count = 0;
  int error = 0;
  bool raisesBreak = false;  // as a SIGINT arriving during the call would
};
Step fails(int error) {
  return {0, error};
}

// Scripts for read, write and pipe2 for the test's lifetime; a call whose script is used up is
// the real one. The break latch starts lowered and is lowered again at the end.
class FaultyCalls {
 public:
  FaultyCalls() {
    current = this;
    posix::SystemCalls& calls = posix::systemCalls();
    calls.read = &read;
    calls.write = &write;
    calls.pipe2 = &pipe2;
    calls.poll = &poll;
  }
  ~FaultyCalls() {
    posix::systemCalls() = posix::realSystemCalls();
    posix::closeBreakLatch();
    current = nullptr;
  }
  FaultyCalls(const FaultyCalls&) = delete;
  FaultyCalls& operator=(const FaultyCalls&) = delete;

  std::deque<Step> reads, writes, pipes, polls;

 private:
  static inline FaultyCalls* current = nullptr;

  // The next step, or nullopt for the real call.
  static std::optional<Step> next(std::deque<Step>& script) {
    if (script.empty()) return std::nullopt;
    const Step step = script.front();
    script.pop_front();
    if (step.error != 0) errno = step.error;
    return step;
  }
  static std::size_t limited(std::size_t size, const std::optional<Step>& step) {
    return step ? std::min(size, static_cast<std::size_t>(step->count)) : size;
  }
  static ssize_t read(int fd, void* into, size_t size) {
    const std::optional<Step> step = next(current->reads);
    if (step && step->error != 0) return -1;
    return ::read(fd, into, limited(size, step));
  }
  static ssize_t write(int fd, const void* bytes, size_t size) {
    const std::optional<Step> step = next(current->writes);
    if (step && step->raisesBreak) posix::raiseBreak();
    if (step && step->error != 0) return -1;
    if (step && step->count == 0) return 0;
    return ::write(fd, bytes, limited(size, step));
  }
  static int poll(pollfd* fds, nfds_t count, int timeoutMs) {
    const std::optional<Step> step = next(current->polls);
    if (step && step->error != 0) return -1;
    return ::poll(fds, count, timeoutMs);
  }
  static int pipe2(int fds[2], int flags) {
    const std::optional<Step> step = next(current->pipes);
    if (step && step->error != 0) return -1;
    return ::pipe2(fds, flags);
  }
};

const std::string kText = "CQ CQ 145.600";

// Every write fault, at the one write loop of the program: what goes through, and the run-time
// error the outcome maps to (0: all written).
TEST(HostIo, WriteFaultsByTheOnePolicy) {
  struct Case {
    const char* name;
    std::deque<Step> writes;
    Outcome outcome;
    DeviceResult error;
    std::string through;
  };
  const Case cases[] = {
      {"EINTR is retried", {fails(EINTR), fails(EINTR)}, Outcome::done, 0, kText},
      {"short writes go on", {{3}, {1}, {4}}, Outcome::done, 0, kText},
      {"EAGAIN is waited on", {fails(EAGAIN), {2}, fails(EWOULDBLOCK)}, Outcome::done, 0, kText},
      {"ENOSPC", {{5}, fails(ENOSPC)}, Outcome::failed, posix::kDiskFull, kText.substr(0, 5)},
      {"EDQUOT", {fails(EDQUOT)}, Outcome::failed, posix::kDiskFull, ""},
      {"EIO", {fails(EIO)}, Outcome::failed, posix::kDeviceFault, ""},
      {"EFBIG", {fails(EFBIG)}, Outcome::failed, posix::kDeviceIoError, ""},
      {"EPIPE", {fails(EPIPE)}, Outcome::failed, kPipeClosed, ""},
      {"EBADF", {fails(EBADF)}, Outcome::failed, posix::kDeviceIoError, ""},
      {"a write of 0 bytes", {{2}, {0}}, Outcome::failed, posix::kDeviceFault, "CQ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultyCalls calls;
    calls.writes = c.writes;
    TestPipe pipe;
    const posix::IoResult result = posix::writeAll(pipe.ends[1], kText.data(), kText.size());
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(deviceResultOf(result), c.error);
    EXPECT_EQ(result.count, c.through.size());
    EXPECT_EQ(pipe.drain(), c.through);
  }
}

// Every read fault: only a read of 0 bytes is the end of input; any failure is a device error.
TEST(HostIo, ReadFaultsByTheOnePolicy) {
  struct Case {
    const char* name;
    std::deque<Step> reads;
    bool writerOpen;
    Outcome outcome;
    DeviceResult error;
    std::string got;
  };
  const Case cases[] = {
      {"EINTR is retried", {fails(EINTR)}, true, Outcome::done, 0, kText},
      {"EAGAIN is waited on", {fails(EAGAIN)}, true, Outcome::done, 0, kText},
      {"a short read", {{2}}, true, Outcome::done, 0, "CQ"},
      {"EISDIR", {fails(EISDIR)}, true, Outcome::failed, posix::kDeviceIoError, ""},
      {"EIO", {fails(EIO)}, true, Outcome::failed, posix::kDeviceFault, ""},
      {"the end", {{0}}, false, Outcome::end, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultyCalls calls;
    calls.reads = c.reads;
    TestPipe pipe;
    ASSERT_EQ(::write(pipe.ends[1], kText.data(), kText.size()), ssize_t(kText.size()));
    if (!c.writerOpen) {
      pipe.drain();
      ::close(pipe.ends[1]);
      pipe.ends[1] = -1;
    }
    char buffer[64];
    const posix::IoResult result = posix::readSome(pipe.ends[0], buffer, sizeof buffer);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(deviceResultOf(result), c.error);
    EXPECT_EQ(std::string(buffer, result.count), c.got);
  }
}

// A descriptor that never becomes ready: a limited wait ends by itself, and a break ends any wait,
// with or without the latch's pipe (pipe2 failing with EMFILE: the wait looks at the latch).
TEST(HostIo, AWaitEndsOnItsLimitOrABreak) {
  for (const bool latchPipe : {true, false}) {
    SCOPED_TRACE(latchPipe ? "latch with its pipe" : "pipe2 failed");
    FaultyCalls calls;
    if (!latchPipe) calls.pipes = {fails(EMFILE)};
    posix::openBreakLatch();
    TestPipe empty, full;
    full.fill();
    char byte = 0;
    EXPECT_EQ(posix::readSome(empty.ends[0], &byte, 1, {30}).outcome, Outcome::timedOut);
    EXPECT_EQ(posix::breakWakeFd() >= 0, latchPipe);  // made by the first wait
    EXPECT_EQ(posix::writeAll(full.ends[1], "x", 1, {30}).outcome, Outcome::timedOut);
    std::thread breaker([] { posix::raiseBreak(); });
    EXPECT_EQ(posix::readSome(empty.ends[0], &byte, 1).outcome, Outcome::broken);
    breaker.join();
    // Once raised, a wait that starts is short and ends broken; a read does not start at all.
    EXPECT_EQ(posix::writeAll(full.ends[1], "x", 1).outcome, Outcome::broken);
    EXPECT_EQ(posix::readSome(empty.ends[0], &byte, 1).outcome, Outcome::broken);
    // What a device still takes after the break goes out: "*Break*" where it can be written.
    EXPECT_EQ(posix::writeAll(empty.ends[1], "*Break*", 7).outcome, Outcome::done);
    EXPECT_EQ(empty.drain(), "*Break*");
  }
}

// The interrupt signal during a write: the write returns EINTR with the break raised; what the
// device still takes goes out (a full one was shown above to end the wait broken).
TEST(HostIo, AWriteInterruptedByTheBreakStillWritesWhatTheDeviceTakes) {
  FaultyCalls calls;
  posix::openBreakLatch();
  TestPipe pipe;
  calls.writes = {{2}, {0, EINTR, true}};
  const posix::IoResult result = posix::writeAll(pipe.ends[1], kText.data(), kText.size());
  EXPECT_TRUE(posix::breakRaised());
  EXPECT_EQ(result.outcome, Outcome::done);
  EXPECT_EQ(pipe.drain(), kText);
}

// Files and the memory devices never block, and are called without a wait first; a pipe is
// waited on. A break still stops an endless read of one that never waits (/dev/zero).
TEST(HostIo, DescriptorsThatNeverBlockAreCalledAtOnce) {
  TestPipe pipe;
  EXPECT_FALSE(posix::neverBlocks(pipe.ends[0]));
  for (const char* path : {"/dev/null", "/dev/zero", "/dev/full", "/proc/self/exe"}) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    EXPECT_TRUE(posix::neverBlocks(fd)) << path;
    ::close(fd);
  }
  FaultyCalls calls;
  posix::openBreakLatch();
  const int zero = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
  const posix::WaitPolicy atOnce{-1, true, false};
  char buffer[16];
  calls.reads = {fails(EINTR)};
  EXPECT_EQ(posix::readSome(zero, buffer, sizeof buffer, atOnce).count, sizeof buffer);
  posix::raiseBreak();
  EXPECT_EQ(posix::readSome(zero, buffer, sizeof buffer, atOnce).outcome, Outcome::broken);
  ::close(zero);
}

// The printer: a FIFO whose reader takes nothing is a device that timed out (error 24), and a
// break ends its wait; the full disk and the vanished reader are its I/O errors.
TEST(HostIo, PrinterFaults) {
  EXPECT_EQ(deviceErrorFor(ENOSPC), posix::kDeviceIoError);
  EXPECT_EQ(deviceErrorFor(EPIPE), posix::kDeviceIoError);
  EXPECT_EQ(deviceErrorFor(ETIMEDOUT), posix::kDeviceTimeout);
  FaultyCalls calls;
  posix::openBreakLatch();
  TestPipe full;
  full.fill();
  const std::string path = "/proc/self/fd/" + std::to_string(full.ends[1]);
  Printer printer(path.c_str());
  std::thread breaker([] { posix::raiseBreak(); });
  EXPECT_EQ(printer.write('x'), kBroken);
  breaker.join();
}

// The keyboard without its wake-up pipe (EMFILE): it still takes the signals' notes, and it
// stops when the platform ends instead of waiting for one more key.
TEST(HostIo, KeyboardWithoutItsWakeUpPipe) {
  FaultyCalls calls;
  calls.pipes = {fails(EMFILE)};
  TestPipe terminal;
  KeyboardEvents events;
  {
    KeyboardThread keyboard({terminal.ends[0], false}, KeyDecoder(CharsetFamily::utf8), events);
    keyboard.start();
    keyboard.notes().post(SignalNote::interrupt);
    while (events.breakRequest.load() == 0) std::this_thread::yield();
  }  // returns: the thread looked at its notes and saw quit
  EXPECT_TRUE(posix::breakRaised());
}

// The note that stops the keyboard at the end of the run is not lost to an interruption, even
// after a break (when the program's thread is kicked): the run ends.
TEST(HostIo, KeyboardStopsWhateverInterruptsItsStopNote) {
  FaultyCalls calls;
  TestPipe terminal;
  KeyboardEvents events;
  {
    KeyboardThread keyboard({terminal.ends[0], false}, KeyDecoder(CharsetFamily::utf8), events);
    keyboard.start();
    posix::raiseBreak();
    calls.writes = {fails(EINTR), fails(EINTR)};
  }  // returns: the note got through
  EXPECT_TRUE(calls.writes.empty());
}

// A wait the keyboard cannot make (no memory for poll) is a hang-up of the keyboard, which the
// program's thread sees at its next wait for a key, not a thread that ends without a word.
TEST(HostIo, KeyboardThatCannotWaitHangsUp) {
  for (int error : {ENOMEM, EINVAL}) {
    SCOPED_TRACE(error);
    FaultyCalls calls;
    calls.polls = {fails(EINTR), fails(error)};
    TestPipe terminal;
    KeyboardEvents events;
    KeyboardThread keyboard({terminal.ends[0], false}, KeyDecoder(CharsetFamily::utf8), events);
    keyboard.start();
    EXPECT_EQ(keyboard.typeAhead().wait(true), Wake::hangUp);
  }
}

// The pause before "Hit any key" lasts its whole time: an interruption (the keyboard's kicks after
// a break) sleeps what it left. The entry is replaced by its name.
TEST(HostIo, APauseLastsItsTimeAcrossInterruptions) {
  static std::vector<long> asked;
  asked.clear();
  const auto sleep = [](const timespec* request, timespec* left) -> int {
    const long ms = request->tv_sec * 1000 + request->tv_nsec / 1'000'000;
    asked.push_back(ms);
    if (asked.size() == 3) return 0;
    *left = {(ms - 50) / 1000, (ms - 50) % 1000 * 1'000'000L};
    errno = EINTR;
    return -1;
  };
  ASSERT_TRUE(posix::setSystemCall("nanosleep", reinterpret_cast<posix::SystemCall>(+sleep)));
  posix::raiseBreak();
  posix::pauseFor(200);
  EXPECT_TRUE(posix::setSystemCall("nanosleep", nullptr));
  posix::closeBreakLatch();
  EXPECT_EQ(asked, (std::vector<long>{200, 150, 100}));
  EXPECT_EQ(posix::getSystemCall("nanosleep"),
            reinterpret_cast<posix::SystemCall>(posix::realSystemCalls().nanosleep));
}

// The mode a new file gets is learnt from the umask once, before main: the umask can only be read
// by setting it, which would change it for a moment under the other threads' feet.
TEST(HostIo, TheModeOfANewFileSetsNoUmask) {
  static int set = 0;
  const auto counting = [](mode_t mask) -> mode_t {
    ++set;
    return ::umask(mask);
  };
  ASSERT_TRUE(posix::setSystemCall("umask", reinterpret_cast<posix::SystemCall>(+counting)));
  const unsigned mode = posix::newFileMode();
  const unsigned again = posix::newFileMode();
  EXPECT_TRUE(posix::setSystemCall("umask", nullptr));
  EXPECT_EQ(set, 0);
  const mode_t mask = ::umask(022);
  ::umask(mask);
  EXPECT_EQ(mode, 0666u & ~mask);
  EXPECT_EQ(again, mode);
}

// Every entry of the table can be walked, replaced and put back by its name.
TEST(HostIo, EveryEntryByItsName) {
  int count = 0;
  for (const char* name = posix::nextSystemCall(nullptr); name != nullptr;
       name = posix::nextSystemCall(name), ++count) {
    SCOPED_TRACE(name);
    const posix::SystemCall real = posix::getSystemCall(name);
    ASSERT_NE(real, nullptr);
    const auto other = reinterpret_cast<posix::SystemCall>(+[] {});
    EXPECT_TRUE(posix::setSystemCall(name, other));
    EXPECT_EQ(posix::getSystemCall(name), other);
    EXPECT_TRUE(posix::setSystemCall(name, nullptr));
    EXPECT_EQ(posix::getSystemCall(name), real);
  }
  EXPECT_GE(count, 30);
  EXPECT_FALSE(posix::setSystemCall("no such call", nullptr));
  EXPECT_EQ(posix::getSystemCall("no such call"), nullptr);
}

// In raw mode a read of 0 bytes with no hang-up (the input queue flushed under the reader) is no
// byte; the keyboard goes on reading.
TEST(HostIo, KeyboardTakesAReadOfNothingForNoByte) {
  FaultyCalls calls;
  TestPipe terminal;
  KeyboardEvents events;
  KeyboardThread keyboard({terminal.ends[0], false}, KeyDecoder(CharsetFamily::utf8), events);
  calls.reads = {{0}};
  ASSERT_EQ(::write(terminal.ends[1], "1", 1), 1);
  keyboard.start();
  ASSERT_EQ(::write(terminal.ends[1], "45\r", 3), 3);
  std::string typed;
  while (typed.size() < 4) {
    ASSERT_EQ(keyboard.typeAhead().wait(true), Wake::key) << "taken for a hang-up";
    while (keyboard.typeAhead().available()) typed += char(keyboard.typeAhead().take().byte);
  }
  EXPECT_EQ(typed, "145\r");
}

// Dispositions: an ignored signal stays ignored for the callers that ask, and every disposition
// the run set goes back at its end.
TEST(HostIo, DispositionsAreKeptAndPutBack) {
  struct sigaction before {};
  ::sigaction(SIGUSR2, nullptr, &before);
  ::signal(SIGUSR2, SIG_IGN);
  EXPECT_TRUE(posix::ignoredAtStart(SIGUSR2));
  EXPECT_TRUE(posix::setDisposition(SIGUSR2, SIG_DFL));
  EXPECT_TRUE(posix::ignoredAtStart(SIGUSR2));  // still what the process was started with
  posix::restoreDispositions();
  struct sigaction after {};
  ::sigaction(SIGUSR2, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
  ::sigaction(SIGUSR2, &before, nullptr);
}

}  // namespace
}  // namespace dmcal::test
