#include "console/platform/host/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "support/same_termios.h"

namespace dmcal::test {
namespace {

using namespace std::chrono_literals;

// A pseudo-terminal pair: the program's side (the terminal) and the emulator's side.
struct Pty {
  int master = -1;
  int slave = -1;
  Pty() { EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
  ~Pty() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  void setSize(int rows, int columns) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    ASSERT_EQ(ioctl(master, TIOCSWINSZ, &ws), 0);
  }
  termios settings() const {
    termios t{};
    EXPECT_EQ(tcgetattr(slave, &t), 0);
    return t;
  }
  std::string drain() {
    std::string out;
    char buffer[4096];
    int flags = fcntl(master, F_GETFL);
    fcntl(master, F_SETFL, flags | O_NONBLOCK);
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    fcntl(master, F_SETFL, flags);
    return out;
  }
};

TEST(Terminal, SizeIsClampedAndDefaulted) {
  struct Case {
    int rows, columns;
    Terminal::Size expected;
  };
  const Case cases[] = {
      {30, 100, {30, 100}},    {0, 0, {25, 80}}, {0, 132, {25, 132}},
      {300, 1000, {255, 255}}, {1, 1, {1, 1}},
  };
  Pty pty;
  std::optional<Terminal> terminal = Terminal::onDescriptor(pty.slave);
  ASSERT_TRUE(terminal);
  for (const Case& c : cases) {
    pty.setSize(c.rows, c.columns);
    EXPECT_EQ(terminal->size(), c.expected) << c.rows << "x" << c.columns;
  }
  const int notATerminal = open("/dev/null", O_RDONLY);
  EXPECT_FALSE(Terminal::onDescriptor(notATerminal));
  close(notATerminal);
}

TEST(Terminal, RawModeSetsTheFlagsAndPutsTheSettingsBack) {
  Pty pty;
  std::optional<Terminal> terminal = Terminal::onDescriptor(pty.slave);
  const termios before = pty.settings();
  {
    std::optional<Terminal::RawMode> raw = terminal->enterRawMode();
    ASSERT_TRUE(raw);
    const termios t = pty.settings();
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | IEXTEN), 0u);
    EXPECT_NE(t.c_lflag & ISIG, 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IXON | IXOFF), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);  // the mirror's bytes reach the terminal as sent
    EXPECT_EQ(t.c_cc[VQUIT], _POSIX_VDISABLE);
    EXPECT_EQ(t.c_cc[VINTR], _POSIX_VDISABLE);  // Ctrl+C comes as its byte, in its place
    // The pair is no controlling terminal of the test's session: Ctrl+Z there is a key, as it
    // is for `setsid dmcal` on the user's terminal, where it would stop the shell's processes.
    EXPECT_EQ(t.c_cc[VSUSP], _POSIX_VDISABLE);
    raw->suspend();
    EXPECT_TRUE(sameTermios(pty.settings(), before));
    ASSERT_TRUE(raw->resume());
    EXPECT_EQ(pty.settings().c_lflag & ICANON, 0u);
  }
  EXPECT_TRUE(sameTermios(pty.settings(), before));
}

// Also while the terminal's output is stopped (Ctrl+S at an outer terminal, when SIGTERM or
// SIGHUP comes): the handler's restore never waits for output. The settings go back; the cursor
// bytes, which the terminal cannot take then, are left out.
TEST(Terminal, RestoreFromSignalPutsTheSettingsBackAndShowsTheCursor) {
  for (const bool outputStopped : {false, true}) {
    SCOPED_TRACE(outputStopped ? "output stopped" : "output flowing");
    Pty pty;
    std::optional<Terminal> terminal = Terminal::onDescriptor(pty.slave);
    const termios before = pty.settings();
    std::optional<Terminal::RawMode> raw = terminal->enterRawMode();
    ASSERT_TRUE(raw);
    if (outputStopped) {
      ASSERT_EQ(tcflow(pty.slave, TCOOFF), 0);
    }
    Terminal::restoreFromSignal();  // returns: a blocking write here would hang the test
    EXPECT_TRUE(sameTermios(pty.settings(), before));
    if (outputStopped) {
      ASSERT_EQ(tcflow(pty.slave, TCOON), 0);
    }
    EXPECT_EQ(pty.drain(), outputStopped ? "" : "\x1b[m\x1b[?25h");
    Terminal::restoreFromSignal();  // once only
    EXPECT_EQ(pty.drain(), "");
  }
}

// The user's cursor shape follows the restore only once the run has changed the shape.
TEST(Terminal, RestoreFromSignalPutsBackTheUsersShapeOnceTheRunChangedIt) {
  Terminal::setRestoreSequence("\x1b[m\x1b[?25h");
  Terminal::setShapeRestore("\x1b[5 q");
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "shape changed" : "shape never changed");
    if (changed) Terminal::noteShapeChanged();
    Pty pty;
    std::optional<Terminal> terminal = Terminal::onDescriptor(pty.slave);
    std::optional<Terminal::RawMode> raw = terminal->enterRawMode();
    ASSERT_TRUE(raw);
    Terminal::restoreFromSignal();
    EXPECT_EQ(pty.drain(), changed ? "\x1b[m\x1b[?25h\x1b[5 q" : "\x1b[m\x1b[?25h");
  }
}

// Ctrl+\\ and Ctrl+S arrive as bytes (no quit key, no flow control), CR stays CR.
TEST(Terminal, RawModePassesControlBytesAsTyped) {
  Pty pty;
  std::optional<Terminal> terminal = Terminal::onDescriptor(pty.slave);
  std::optional<Terminal::RawMode> raw = terminal->enterRawMode();
  ASSERT_EQ(write(pty.master, "\x1b[A\x1c\x13\r", 6), 6);
  std::string got;
  char buffer[64];
  for (int tries = 0; got.size() < 6 && tries < 100; ++tries) {
    pollfd p{pty.slave, POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::read(pty.slave, buffer, sizeof buffer);
    if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_EQ(got, "\x1b[A\x1c\x13\r");
}

TEST(Terminal, WriteAllSurvivesShortWritesAndAFullNonBlockingTerminal) {
  Pty pty;
  std::optional<Terminal> terminal = Terminal::onDescriptor(pty.slave);
  std::optional<Terminal::RawMode> raw = terminal->enterRawMode();
  fcntl(pty.slave, F_SETFL, fcntl(pty.slave, F_GETFL) | O_NONBLOCK);
  std::string frame;
  for (int i = 0; frame.size() < 1'000'000; ++i) frame += "row " + std::to_string(i) + " ";
  std::string received;
  std::thread reader([&] {
    char buffer[4096];
    while (received.size() < frame.size()) {
      const ssize_t n = ::read(pty.master, buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
      std::this_thread::sleep_for(50us);  // a slow terminal: the kernel buffer fills up
    }
  });
  EXPECT_EQ(terminal->writeAll(frame).outcome, posix::Outcome::done);
  reader.join();
  EXPECT_EQ(received, frame);
}

TEST(Terminal, WriteAllReportsFailure) {
  std::optional<Terminal> terminal;
  {
    Pty pty;
    terminal = Terminal::onDescriptor(pty.slave);
    close(pty.master);
    pty.master = -1;
    EXPECT_EQ(terminal->writeAll("x").outcome, posix::Outcome::failed);
  }
}

}  // namespace
}  // namespace dmcal::test
