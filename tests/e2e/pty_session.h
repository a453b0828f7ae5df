// End-to-end harness: runs a binary in a new pseudo-terminal, as a shell would in a terminal
// window, and reads what it draws through an emulated screen (libvterm).
//
// The child is a job of a tiny stand-in shell: the shell leads the terminal's session, the
// program runs in its own process group in the foreground. So Ctrl+C, Ctrl+Z and Ctrl+\ reach
// it from the terminal as they would from a real one, and a stop really stops it (a program
// that led the session itself would be an orphaned group, whose terminal stops the kernel
// drops). Standard input and output can be redirected to files or pipes while the terminal
// stays the program's controlling terminal (/dev/tty).
//
// Waiting is always bounded by a timeout; the timeouts only guard against hangs, no test
// asserts a time.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "emulated_screen.h"
#include "support/exit_status.h"
#include "support/same_termios.h"

namespace dmcal::test {

inline constexpr std::chrono::milliseconds kDefaultTimeout{10000};

// How the stand-in shell runs the program.
enum class Job {
  foreground,    // a job of its own in the terminal's foreground, as an interactive shell runs it
  background,    // a job of its own that the terminal's foreground is not given to (`cmd &`)
  noJobControl,  // in the shell's own process group, as a shell without job control runs it; the
                 // shell leads the session, so the group is orphaned and the kernel drops stops
};

struct PtyOptions {
  std::string path;               // the binary
  std::vector<std::string> args;  // its arguments, without argv[0]
  // Set in the child's environment over the test's own; TERM is xterm-256color unless given.
  std::vector<std::pair<std::string, std::string>> env;
  int rows = 25;
  int columns = 80;
  // Standard input / output / error from files (opened here) or descriptors (dup'ed in the
  // child; the caller keeps and closes them). Empty / -1: the terminal.
  std::string stdinFile;
  std::string stdoutFile;  // created or truncated
  int stdinFd = -1;
  int stdoutFd = -1;
  int stderrFd = -1;
  Job job = Job::foreground;
  // Typed on the terminal before the program starts, while the terminal is in its normal mode.
  std::string typedBefore;
  // Fed to the emulated terminal before the program starts: how the user left it (a cursor
  // shape of their own, say).
  std::string terminalSetup;
  // What the emulated terminal answers. Every answer (the default); only those that are not
  // device control strings (a terminal that answers the device attributes request, but not
  // DECRQSS); or every answer, held until releaseAnswers().
  enum class Answers { all, noControlStrings, held };
  Answers answers = Answers::all;
};

class PtySession {
 public:
  explicit PtySession(const PtyOptions& options);
  ~PtySession();  // kills the program if it still runs
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool started() const { return programPid_ > 0; }

  // Types bytes on the terminal's keyboard.
  void send(std::string_view bytes);
  // Sends the answers held so far (Answers::held), and every later one at once.
  void releaseAnswers();
  // What the emulated terminal answers to `question` now, kept from the program: the user
  // asking their terminal after the run.
  std::string askTerminal(std::string_view question);
  // Sends a signal to the program.
  void signal(int signal);
  // The job is given the terminal's foreground and continued, as `fg` does; or continued with
  // the foreground kept by the shell, as `bg` does (after a stop).
  void foreground();
  void background();
  // Closes the terminal, as a closed terminal window does: the program's side is hung up.
  void hangUp();
  // Resizes the terminal (the kernel sends SIGWINCH to the program) and the emulated screen.
  void resize(int rows, int columns);

  // Reads the program's output until the predicate holds; false when it does not within the
  // timeout, or the program ended with it still false.
  bool waitFor(const std::function<bool(const PtySession&)>& predicate,
               std::chrono::milliseconds timeout = kDefaultTimeout);
  bool waitForText(std::string_view text, std::chrono::milliseconds timeout = kDefaultTimeout);
  // Reads output for a while without waiting for anything (to see that nothing more comes).
  void pumpFor(std::chrono::milliseconds duration);
  // The program's end; nullopt when it has not ended within the timeout. Afterwards all its
  // output has been read and termiosAfter() is set.
  std::optional<ExitStatus> waitExit(std::chrono::milliseconds timeout = kDefaultTimeout);
  // True once the program has been stopped (Ctrl+Z, SIGTSTP, SIGSTOP); then signal(SIGCONT).
  bool waitStopped(std::chrono::milliseconds timeout = kDefaultTimeout);

  // The screen, rows and columns counting from 1.
  const EmulatedScreen& screen() const { return screen_; }
  std::string rowText(int row) const { return screen_.rowText(row); }
  std::string screenText() const { return screen_.screenText(); }
  EmulatedScreen::CellText cell(int row, int column) const { return screen_.cell(row, column); }
  int cursorRow() const { return screen_.cursorRow(); }
  int cursorColumn() const { return screen_.cursorColumn(); }
  bool cursorVisible() const { return screen_.cursorVisible(); }
  int cursorShape() const { return screen_.cursorShape(); }

  // Everything the program sent to the terminal, byte for byte, and in how many reads.
  const std::string& rawLog() const { return log_; }
  std::size_t bytesReceived() const { return log_.size(); }
  std::size_t chunksReceived() const { return chunks_; }

  // The terminal's settings before the program started, and after it ended (read on the
  // master side, as a terminal emulator sees them).
  const termios& termiosBefore() const { return before_; }
  const std::optional<termios>& termiosAfter() const { return after_; }

  pid_t pid() const { return programPid_; }

 private:
  void start(const PtyOptions& options);
  bool pump(std::chrono::milliseconds wait);  // false once the terminal is closed
  void readReports();
  void finish();

  EmulatedScreen screen_;
  int master_ = -1;
  int reports_ = -1;  // the stand-in shell reports the program's pid and state changes here
  pid_t shellPid_ = -1;
  pid_t programPid_ = -1;
  bool closed_ = false;
  bool stopped_ = false;
  std::optional<ExitStatus> exit_;
  std::string log_;
  std::size_t chunks_ = 0;
  PtyOptions::Answers answers_ = PtyOptions::Answers::all;
  std::string heldAnswers_;
  termios before_{};
  std::optional<termios> after_;
};

}  // namespace dmcal::test
