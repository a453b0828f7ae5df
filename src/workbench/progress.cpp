#include "workbench/progress.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "posix/clock.h"
#include "posix/descriptor_io.h"
#include "posix/files.h"
#include "posix/process_calls.h"
#include "posix/signal_dispositions.h"
#include "posix/terminal_calls.h"

namespace dmcal::workbench {
namespace {

// Without a window size the line is kept to the columns of a classic terminal.
constexpr int kDefaultColumns = 80;

std::string counted(std::uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string duration(std::int64_t ms) {
  const std::int64_t seconds = std::max<std::int64_t>(ms, 0) / 1000;
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%" PRId64 ":%02d:%02d", seconds / 3600,
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  } else {
    std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(seconds / 60),
                  static_cast<int>(seconds % 60));
  }
  return text;
}

std::string byteSize(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
  double value = static_cast<double>(bytes) / 1024;
  std::size_t unit = 0;
  for (; value >= 1024 && unit + 1 < std::size(kUnits); ++unit) value /= 1024;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

// ---- A run ended by a signal ------------------------------------------------------------------
// A signal that ends the process (Ctrl+C, a pipe whose reader has gone, kill) takes the line away
// first, with a write made only if the terminal takes it at once. Static, because that is all a
// handler can reach: set on the program's thread before the handlers are put in, and the flag
// stored as the line comes and goes.

// The signals whose default action ends the process and that a run of the forms may get from
// outside; the faults are left to their default action.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,
                                  SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU};

constexpr std::size_t kEnding = std::size(kEndingSignals);

struct Eraser {
  char bytes[64];
  std::size_t size = 0;
  std::atomic<bool> shown{false};
  // The handler each signal had before, which is handed the signal after the line is gone (the
  // one that removes an -o file's scratch file); null for the default action.
  posix::SignalHandler before[kEnding] = {};
};
Eraser eraser;
static_assert(std::atomic<bool>::is_always_lock_free);

void eraseAndEnd(int sig) {
  if (eraser.shown.load() && posix::inForeground(STDERR_FILENO)) {
    posix::writeIfReady(STDERR_FILENO, eraser.bytes, eraser.size);
  }
  for (std::size_t i = 0; i < kEnding; ++i) {
    if (kEndingSignals[i] == sig && eraser.before[i] != nullptr) return eraser.before[i](sig);
  }
  posix::resetToDefault(sig);
  posix::raiseSignal(sig);  // delivered, by its default action, as the handler returns
}

// A signal ignored where the run began (nohup, a background job without job control) stays so.
void eraseOnEndingSignals(const std::string& erase) {
  if (erase.size() > sizeof eraser.bytes) return;
  erase.copy(eraser.bytes, erase.size());
  eraser.size = erase.size();
  for (std::size_t i = 0; i < kEnding; ++i) {
    const int sig = kEndingSignals[i];
    if (posix::ignoredAtStart(sig)) continue;
    const posix::SignalHandler before = posix::currentHandler(sig);
    if (before == eraseAndEnd || before == SIG_IGN) continue;
    eraser.before[i] = before == SIG_DFL ? nullptr : before;
    posix::setDisposition(sig, eraseAndEnd);
  }
}

}  // namespace

// "dmcal: 4507 rows read, 180 pages written in 0:01 (2503 rows/s); 90%, 0:01 left": where the
// terminal is too narrow the name goes first, then the end.
std::string progressText(const ProgressFigures& figures, std::size_t width) {
  std::string text = "dmcal: " + counted(figures.rows, "row", "rows") + " read, ";
  text += figures.pages ? counted(static_cast<std::uint64_t>(*figures.pages), "page", "pages")
                        : byteSize(figures.bytes);
  const std::int64_t elapsed = std::max<std::int64_t>(figures.elapsedMs, 1);
  text += " written in " + duration(figures.elapsedMs) + " (" +
          std::to_string(figures.rows * 1000 / static_cast<std::uint64_t>(elapsed)) + " rows/s)";
  if (const auto& share = figures.share; share && share->size > 0) {
    const long long at = std::clamp(share->at, 0LL, share->size);
    text += "; " + std::to_string(at * 100 / share->size) + "%";
    if (at > share->start) {
      // The rest at the pace so far, rounded up to the next second.
      const double left = static_cast<double>(figures.elapsedMs) *
                          static_cast<double>(share->size - at) /
                          static_cast<double>(at - share->start);
      text += ", " + duration(static_cast<std::int64_t>(left) + 999) + " left";
    }
  }
  constexpr std::string_view kName = "dmcal: ";
  if (text.size() > width) text.erase(0, kName.size());
  if (text.size() > width) text.resize(width);
  return text;
}

void Progress::start(ProgressChoice choice) {
  forced_ = choice == ProgressChoice::forced;
  state_ = choice != ProgressChoice::off && posix::isTerminal(STDERR_FILENO) ? State::waiting
                                                                             : State::off;
  start_ = posix::coarseMilliseconds();
  due_ = forced_ ? start_ : start_ + kFirstDrawMs;
}

void Progress::readFrom(int fd) {
  if (state_ == State::off) return;
  if (posix::isTerminal(fd)) {
    state_ = State::off;
    return;
  }
  posix::FileSpan span;
  if (posix::regularFileSpan(fd, span)) share_ = {span.offset, span.offset, span.size};
}

void Progress::guard(FdSink& sink) {
  if (state_ == State::off) return;
  if (sink.fd() != STDERR_FILENO && !posix::sameFile(sink.fd(), STDERR_FILENO)) return;
  for (FdSink*& free : guarded_) {
    if (free != nullptr) continue;
    free = &sink;
    sink.guardedBy(this);
    return;
  }
}

int Progress::waitLimitMs() const {
  if (state_ != State::waiting && state_ != State::drawing) return -1;
  const std::int64_t left = due_ - posix::coarseMilliseconds();
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, kRedrawMs + kFirstDrawMs));
}

void Progress::look() {
  untilLook_ = kRowsPerLook;
  if (state_ != State::waiting && state_ != State::drawing) return;
  const std::int64_t now = posix::coarseMilliseconds();
  if (now < due_) return;
  if (state_ == State::waiting) takeControls();
  if (state_ != State::drawing) return;
  due_ = now + kRedrawMs;
  // A line of other output not ended yet is left alone: a carriage return would write over it.
  if (atLineStart_ && inForeground()) draw(now);
}

// A run in the background (`&`, or after Ctrl+Z and `bg`) leaves the terminal's lines to the job
// in the foreground: a carriage return and a clear would take away what is typed there. A line
// drawn before is taken for gone: the shell has written below it since.
bool Progress::inForeground() {
  if (posix::inForeground(STDERR_FILENO)) return true;
  shown_ = false;
  eraser.shown.store(false);
  return false;
}

// The terminal's entry is read only once the line is due, so that a short run never reads it.
void Progress::takeControls() {
  if (auto controls = lineControls(std::getenv("TERM"), terminfoFolders())) {
    controls_ = std::move(*controls);
    state_ = State::drawing;
    eraseOnEndingSignals(controls_.toStart + controls_.clearToEnd);
  } else {
    state_ = forced_ ? State::summary : State::off;
  }
}

ProgressFigures Progress::figures(std::int64_t now, bool withShare) const {
  ProgressFigures shown;
  shown.rows = rows_;
  shown.pages = pages_;
  shown.bytes = output_ != nullptr ? output_->written() : 0;
  shown.elapsedMs = now - start_;
  if (withShare && share_) {
    shown.share = *share_;
    shown.share->at = share_->start + static_cast<long long>(consumed_);
  }
  return shown;
}

void Progress::draw(std::int64_t now) {
  int rows = 0, columns = 0;
  if (!posix::windowSize(STDERR_FILENO, rows, columns) || columns <= 0) columns = kDefaultColumns;
  const std::size_t width = columns > 1 ? static_cast<std::size_t>(columns - 1) : 1;
  shown_ = true;
  eraser.shown.store(true);
  send(controls_.toStart + progressText(figures(now, true), width) + controls_.clearToEnd, false);
}

// A redraw is skipped while the terminal takes no output (stopped by Ctrl+S): the run never waits
// for its progress line. What takes the line away must arrive, before the output it makes room
// for.
void Progress::send(const std::string& bytes, bool mustArrive) {
  if (mustArrive) {
    posix::writeAll(STDERR_FILENO, bytes.data(), bytes.size(), {-1, false});
  } else {
    posix::writeIfReady(STDERR_FILENO, bytes.data(), bytes.size());
  }
}

void Progress::beforeOutput() {
  if (!shown_ || !inForeground()) return;
  send(controls_.toStart + controls_.clearToEnd, true);
  shown_ = false;
  eraser.shown.store(false);
}

void Progress::finish() {
  if (shown_) {
    beforeOutput();
  } else if (state_ == State::summary && atLineStart_) {
    send(progressText(figures(posix::coarseMilliseconds(), false), std::string::npos) + "\n", true);
  }
  state_ = State::off;
  for (FdSink*& sink : guarded_) {
    if (sink != nullptr) sink->guardedBy(nullptr);
    sink = nullptr;
  }
}

}  // namespace dmcal::workbench
