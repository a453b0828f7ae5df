// Every entry of the table of system calls, failed with each errno it can give, at its first
// call, its second, and so on (then every fourth or so) until the run no longer makes that many,
// in a run of each kind: batch (standard input a pipe, output a file), a list, a picture (-o
// FILE) and an interactive run in a terminal. Each run must make the call again, report the
// failure with a documented status, or go on without what failed; never hang (the run is given
// its keys, then its terminal is closed, then it is killed and the test fails), abort, end by
// another signal than the hang-up, give status 0 with a report or a result that differs from the
// clean run's, or leave the terminal's settings changed.
//
// The runs are made by faults/dmcal (built with -DDMCAL_FAULT_INJECTION=ON), which fails the call
// that DMCAL_FAULTS names. Each case prints a row "fault-table: CALL ERRNO KIND OUTCOMES" for the
// table of what every call does (scripts/fault_table.sh collects them).
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "pty_session.h"
#include "support/process_run.h"
#include "support/scratch_directory.h"
#include "support/test_files.h"

namespace dmcal::test {
namespace {

#ifdef DMCAL_FAULTY_BINARY
// Named apart from the other test files compiled in the same batch.
namespace call_faults {

using namespace std::chrono_literals;

struct Call {
  const char* name;
  std::vector<int> errors;  // what the call can give in the program's use of it
  // Its failure is an answer that decides what the run is (isatty: "not a terminal"), so a
  // result unlike the clean run's is that of the other kind of run, not a fault.
  bool decidesTheRun = false;
};
void PrintTo(const Call& call, std::ostream* os) {
  *os << call.name;
}

// Every entry that can fail (getpid, getpgrp and umask cannot).
const Call kCalls[] = {
    {"read", {EINTR, EAGAIN, EIO}},
    {"write", {EINTR, EAGAIN, EIO, ENOSPC, EPIPE}},
    {"poll", {EINTR, ENOMEM}},
    {"pipe2", {EMFILE, ENFILE}},
    {"open", {EINTR, EACCES, ENOENT, EMFILE}},
    {"close", {EINTR, EIO}},
    {"fstat", {EIO, ENOMEM}},
    {"stat", {EACCES, ENOENT}},
    {"lstat", {EACCES, ENOENT, ELOOP}},
    {"fcntl", {EBADF}},
    {"isatty", {ENOTTY, EBADF}, true},
    {"ioctl", {ENOTTY, EIO}},
    {"tcgetattr", {ENOTTY, EIO}},
    {"tcsetattr", {EINTR, EIO}},
    {"tcgetpgrp", {ENOTTY}},
    {"rename", {EACCES, ENOSPC, EXDEV}},
    {"fsync", {EINTR, EIO, ENOSPC}},
    {"unlink", {EACCES, ENOENT}},
    {"mkostemp", {EEXIST, ENOSPC}},
    {"fchmod", {EPERM}},
    {"fchown", {EPERM}},
    {"lseek", {ESPIPE, EOVERFLOW}},
    {"ftruncate", {EIO, EFBIG}},
    {"readlink", {ENOENT, EACCES}},
    {"execv", {EACCES, ENOENT, ENOEXEC}},
    {"nanosleep", {EINTR}},
    {"clock_gettime", {EINVAL}},
    {"raise", {EINVAL}},
    {"sigaction", {EINVAL}},
    {"pthread_sigmask", {EINVAL}},
    {"sigpending", {EFAULT}},
    {"pthread_kill", {ESRCH}},
    {"pthread_create", {EAGAIN}},
    {"pthread_join", {ESRCH}},
    {"dlopen", {ENOENT}},
    {"dlsym", {ENOENT}},
};

// The pictures: -o a new file, -o a symbolic link to a file (replaced, with its mode and owners),
// -o a file with a second name (rewritten in place), and -o a new file under a limit of file size
// that the picture exceeds (the run fails, and its scratch file is removed). The interactive runs:
// typed through, broken by Ctrl+C at the prompt and again in the pause of the key wait (the
// keyboard's kicks), suspended by Ctrl+Z and brought back, and hung up (the terminal closed at
// the prompt).
enum class Kind {
  batch,
  list,
  picture,
  pictureReplace,
  pictureInPlace,
  pictureTooLarge,
  terminal,
  terminalBreak,
  terminalSuspend,
  terminalHangUp
};
const char* nameOf(Kind kind) {
  switch (kind) {
    case Kind::batch:
      return "batch";
    case Kind::list:
      return "list";
    case Kind::picture:
      return "picture";
    case Kind::pictureReplace:
      return "picture-replace";
    case Kind::pictureInPlace:
      return "picture-in-place";
    case Kind::pictureTooLarge:
      return "picture-too-large";
    case Kind::terminal:
      return "terminal";
    case Kind::terminalBreak:
      return "Ctrl+C";
    case Kind::terminalSuspend:
      return "Ctrl+Z";
    case Kind::terminalHangUp:
      return "hang-up";
  }
  return "";
}
void PrintTo(Kind kind, std::ostream* os) {
  *os << nameOf(kind);
}
bool inATerminal(Kind kind) {
  return kind >= Kind::terminal;
}
bool aPicture(Kind kind) {
  return kind >= Kind::picture && kind <= Kind::pictureTooLarge;
}
// How the run ends without a fault.
ExitStatus cleanEnding(Kind kind) {
  if (kind == Kind::terminalHangUp) return ExitStatus::bySignal(SIGHUP);
  return ExitStatus::withCode(kind == Kind::pictureTooLarge ? 1 : 0);
}

struct Fault {
  std::string call;
  int error = 0;
  long nth = 0;  // 0: none, the clean run
};

// What one run showed.
struct Seen {
  std::optional<ExitStatus> status;  // nullopt: still running after its terminal was closed
  std::string result;                // the output, the -o file or the final screen
  std::string report;                // standard error (the screen, in a terminal)
  bool terminalRestored = true;
  bool scratchLeft = false;  // a scratch file of the -o file's is left in its folder
  bool reached = false;      // the fault was made
};

class Runs {
 public:
  Runs() : dir_(tempDir() + "dmcal_faults_" + std::to_string(getpid())) {
    mkdir(dir_.c_str(), 0755);
    list_ = dir_ + "/bands.txt";
    std::ofstream(list_) << "145 145.6 home\n144.01 144.61 club\n";
  }
  ~Runs() {
    unlink(list_.c_str());
    rmdir(dir_.c_str());
  }

  Seen run(Kind kind, const Fault& fault) {
    const std::string hits = dir_ + "/hits";
    unlink(hits.c_str());
    std::vector<std::pair<std::string, std::string>> env = {{"LC_ALL", "C.UTF-8"}};
    if (fault.nth > 0) {
      env.emplace_back("DMCAL_FAULTS", fault.call + ":" + std::to_string(fault.error) + ":" +
                                           std::to_string(fault.nth));
      env.emplace_back("DMCAL_FAULTS_HIT", hits);
    }
    Seen seen = inATerminal(kind) ? inTerminal(kind, env) : redirected(kind, env);
    seen.reached = !readFile(hits).empty();
    unlink(hits.c_str());
    return seen;
  }

 private:
  Seen redirected(Kind kind, std::vector<std::pair<std::string, std::string>> env) {
    ProcessOptions options;
    options.env = std::move(env);
    const std::string picture = dir_ + "/board.svg";
    const std::string viaLink = dir_ + "/board-link.svg";
    const std::string secondName = dir_ + "/board-2.svg";
    unlink(picture.c_str());
    int input[2] = {-1, -1};
    switch (kind) {
      case Kind::batch:
        options.argv = {DMCAL_FAULTY_BINARY};
        // A pipe, as `printf ... | dmcal` gives: its reads wait first.
        if (pipe(input) != 0) return {};
        if (write(input[1], "145\r\n145.6\r\n", 12) != 12) return {};
        close(input[1]);
        options.stdinMode = StdinMode::descriptor;
        options.stdinFd = input[0];
        break;
      case Kind::list:
        options.argv = {DMCAL_FAULTY_BINARY, "--list", list_};
        break;
      default:
        if (kind == Kind::pictureReplace || kind == Kind::pictureInPlace) {
          std::ofstream(picture) << "the old picture\n";
        }
        if (kind == Kind::pictureReplace && symlink(picture.c_str(), viaLink.c_str()) != 0) {
          return {};
        }
        if (kind == Kind::pictureInPlace && link(picture.c_str(), secondName.c_str()) != 0) {
          return {};
        }
        options.argv = {DMCAL_FAULTY_BINARY,
                        "145",
                        "145.6",
                        "-f",
                        "svg",
                        "-o",
                        kind == Kind::pictureReplace ? viaLink : picture};
        if (kind == Kind::pictureTooLarge) {
          // One block of 512 bytes, and the write past it refused (EFBIG) rather than signalled.
          options.argv.insert(options.argv.begin(),
                              {"/bin/sh", "-c", "ulimit -f 1; trap '' XFSZ; exec \"$0\" \"$@\""});
        }
        break;
    }
    const ProcessResult run = runProcess(options);
    if (input[0] >= 0) close(input[0]);
    Seen seen;
    seen.status = run.status;
    seen.result = aPicture(kind) ? readFile(picture) + run.out : run.out;
    // A batch run's reports are part of its screen's text, on standard output.
    seen.report = kind == Kind::batch && run.status != std::optional(ExitStatus::withCode(0))
                      ? run.err + run.out
                      : run.err;
    seen.scratchLeft = removeScratchFiles();
    unlink(picture.c_str());
    unlink(viaLink.c_str());
    unlink(secondName.c_str());
    return seen;
  }

  // The keys of a run, each once the run is ready for it (or at once, where it never shows
  // that it is); the key wait after a report gets one too. A run that has not ended then has
  // its terminal closed.
  static Seen inTerminal(Kind kind, std::vector<std::pair<std::string, std::string>> env) {
    PtyOptions options;
    options.path = DMCAL_FAULTY_BINARY;
    options.env = std::move(env);
    PtySession run(options);
    const auto ended = [&] { return run.waitExit(0ms).has_value(); };
    const auto keyWait = [](const PtySession& s) {
      return s.screenText().find("Hit any") != std::string::npos;
    };
    const auto waitRow = [&](int row) {
      return run.waitFor([&](const PtySession& s) { return s.rowText(row) == "?" || keyWait(s); },
                         1s);
    };
    std::optional<ExitStatus> status;
    waitRow(12);
    if (kind == Kind::terminalHangUp) {
      run.hangUp();
      return ending(run, run.waitExit(20s));
    }
    if (kind == Kind::terminalBreak && !ended()) {
      run.send("\x03");
      // A second one in the short pause of the key wait, which follows "Hit any key": the
      // keyboard then kicks the program's thread, which sleeps out the pause whatever interrupts
      // it. (A run that took its terminal for none shows no key wait: it has ended on the break.)
      if (run.waitFor(keyWait, 2s) && !ended()) run.send("\x03");
    }
    if (kind == Kind::terminalSuspend && !ended()) {
      run.send("\x1a");
      if (run.waitStopped(2s)) {
        const std::size_t before = run.bytesReceived();
        run.signal(SIGCONT);
        // The redraw after the resume says raw mode is back: keys typed before it would have had
        // their Enter turned into LF.
        run.waitFor([&](const PtySession& s) { return s.bytesReceived() > before; }, 2s);
      }
    }
    if (kind != Kind::terminalBreak) {
      if (!ended()) run.send("145\r");
      waitRow(14);
      if (!ended()) run.send("145.6\r");
      status = run.waitExit(2s);
    }
    // The key wait discards what comes during its short pause, which nothing on the screen marks:
    // a key is typed again and again until one is taken (a run that could not set the terminal's
    // raw mode reads whole lines, and is closed).
    for (int i = 0; !status && i < 50 && keyWait(run); ++i) {
      run.send("x");
      status = run.waitExit(100ms);
    }
    if (!status) {
      run.hangUp();
      return ending(run, run.waitExit(20s));
    }
    return ending(run, status);
  }

  static Seen ending(PtySession& run, std::optional<ExitStatus> status) {
    Seen seen;
    seen.status = status;
    // A closed terminal has no settings left to look at.
    if (run.termiosAfter()) {
      seen.terminalRestored = sameTermios(run.termiosBefore(), *run.termiosAfter());
    }
    // The keys that the key wait's pause discarded come back as the terminal's own echo once
    // the run has ended: how many there were is no part of the result.
    std::istringstream rows(run.screenText());
    for (std::string row; std::getline(rows, row);) {
      if (row.find_first_not_of('x') != std::string::npos) seen.result += row + '\n';
    }
    seen.report = run.screenText();
    return seen;
  }

  // True where there were any (the -o file's, ".dmcal-XXXXXX").
  bool removeScratchFiles() const {
    bool found = false;
    DIR* folder = opendir(dir_.c_str());
    if (folder == nullptr) return false;
    while (const dirent* entry = readdir(folder)) {
      if (std::strncmp(entry->d_name, ".dmcal-", 7) != 0) continue;
      found = true;
      unlink((dir_ + "/" + entry->d_name).c_str());
    }
    closedir(folder);
    return found;
  }

  std::string dir_;
  std::string list_;
};

// "" where the run ended as it may; otherwise what is wrong. `outcome` is set to the cell's word.
std::string judge(const Call& call, int error, Kind kind, const Seen& seen, const Seen& clean,
                  std::string& outcome) {
  if (!seen.status) {
    outcome = "HANG";
    return "still running after its terminal was closed, or killed after its limit";
  }
  // An interruption is made again (close, which has let go of its descriptor, goes on): the run
  // ends as it does without one, whatever the call.
  if (error == EINTR && seen.status != clean.status) {
    outcome = "INTERRUPTED";
    return "an interruption was not made again";
  }
  if (!seen.terminalRestored) {
    outcome = "RAW";
    return "the terminal's settings were not put back";
  }
  // Only a scratch file whose removal was the call that failed may stay.
  if (seen.scratchLeft && std::string_view(call.name) != "unlink") {
    outcome = "SCRATCH";
    return "a scratch file was left beside the picture";
  }
  const ExitStatus& status = *seen.status;
  if (!status.exited) {
    // A terminal that cannot be read any more, or was closed, ends the run as a hang-up does.
    if (inATerminal(kind) && status.signal == SIGHUP) {
      outcome = "hang-up";
      return "";
    }
    // The second Ctrl+C can reach a run that is ending by then, its terminal back in its own mode,
    // where Ctrl+C is the terminal's interrupt: the run ends by it, as any program does.
    if (kind == Kind::terminalBreak && status.signal == SIGINT) {
      outcome = "ended by Ctrl+C";
      return "";
    }
    outcome = std::string("SIGNAL ") + strsignal(status.signal);
    return "ended by a signal";
  }
  if (status.code == 0) {
    outcome = "status 0";
    if (clean.status != std::optional(ExitStatus::withCode(0))) return "status 0 after a failure";
    if (!inATerminal(kind) && !seen.report.empty()) return "status 0 after a report";
    if (seen.result != clean.result && !call.decidesTheRun) {
      return "status 0, but not the clean run's result";
    }
    return "";
  }
  outcome = "status " + std::to_string(status.code);
  // The hang-up's own status, where the process could not end by the signal itself.
  if (inATerminal(kind) && status.code == 129) return "";
  // The documented statuses: 1 a reported failure, 2 a usage error of the forms (a list that
  // cannot be read), 71 a thing the system refused (a thread, memory), 141 a pipe's reader gone
  // (quiet).
  const bool forms = kind == Kind::list || aPicture(kind);
  const bool documented =
      status.code == 1 || status.code == 71 || status.code == 141 || (forms && status.code == 2);
  if (!documented) return "an undocumented status";
  // A run that fails without the fault may have had its report's own write failed.
  const bool reportUnwritten = std::string_view(call.name) == "write" && !clean.report.empty();
  if (status.code != 141 && seen.report.empty() && !reportUnwritten) {
    return "a failure status without a report";
  }
  return "";
}

long nextNth(long nth) {
  return nth < 8 ? nth + 1 : nth + nth / 4;
}

// One test a call and a kind of run, so that ctest runs them side by side.
class SystemCallFaults : public ::testing::TestWithParam<std::tuple<Call, Kind>> {};

TEST_P(SystemCallFaults, RetriedReportedOrDoneWithout) {
  const auto& [call, kind] = GetParam();
  if (aPicture(kind) && !DMCAL_FAULTY_PICTURES) GTEST_SKIP() << "a build without pictures";
  Runs runs;
  const Seen clean = runs.run(kind, {});
  ASSERT_TRUE(clean.status);
  ASSERT_EQ(*clean.status, cleanEnding(kind));
  for (int error : call.errors) {
    std::map<std::string, int> outcomes;
    for (long nth = 1;; nth = nextNth(nth)) {
      const Seen seen = runs.run(kind, {call.name, error, nth});
      if (!seen.reached) break;
      std::string outcome;
      const std::string wrong = judge(call, error, kind, seen, clean, outcome);
      ++outcomes[outcome];
      EXPECT_EQ(wrong, "") << call.name << " failing with " << strerrorname_np(error) << " at call "
                           << nth << " of a " << nameOf(kind) << " run: " << outcome << ", said:\n"
                           << seen.report;
    }
    std::ostringstream row;
    row << "fault-table: " << call.name << ' ' << strerrorname_np(error) << ' ' << nameOf(kind)
        << ' ';
    if (outcomes.empty()) row << "not reached";
    const char* separator = "";
    for (const auto& [outcome, count] : outcomes) {
      row << separator << outcome << " x" << count;
      separator = ", ";
    }
    std::cout << row.str() << std::endl;
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryEntry, SystemCallFaults,
    ::testing::Combine(::testing::ValuesIn(kCalls),
                       ::testing::Values(Kind::batch, Kind::list, Kind::picture,
                                         Kind::pictureReplace, Kind::pictureInPlace,
                                         Kind::pictureTooLarge, Kind::terminal, Kind::terminalBreak,
                                         Kind::terminalSuspend, Kind::terminalHangUp)),
    [](const ::testing::TestParamInfo<std::tuple<Call, Kind>>& info) {
      std::string name = std::string(std::get<0>(info.param).name) + "_";
      for (char c : std::string(nameOf(std::get<1>(info.param)))) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      }
      return name;
    });

// The table names every entry of the program's that can fail, so that a call the program comes
// to make is failed here too.
TEST(SystemCallFaultTable, NamesEveryEntryThatCanFail) {
  ProcessOptions options;
  options.argv = {DMCAL_FAULTY_BINARY};
  options.env = {{"DMCAL_FAULTS", "list"}};
  const ProcessResult run = runProcess(options);
  ASSERT_EQ(run.status, std::optional(ExitStatus::withCode(0))) << run.err;
  std::set<std::string> entries;
  std::istringstream names(run.out);
  for (std::string name; std::getline(names, name);) entries.insert(name);
  std::set<std::string> tested;
  for (const Call& call : kCalls) tested.insert(call.name);
  EXPECT_EQ(tested, entries);
}

}  // namespace call_faults
#else

TEST(SystemCallFaults, NeedsTheFaultInjectionBuild) {
  GTEST_SKIP() << "configured with -DDMCAL_FAULT_INJECTION=OFF";
}

#endif

}  // namespace
}  // namespace dmcal::test
