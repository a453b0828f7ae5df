// The progress line of a long run of the command-line forms, on standard error when that is a
// terminal: rows read, pages or bytes written, rows per second, the time taken and, for a regular
// file, the share read and the time left. It comes once the run has gone on for a second (at once
// with --progress), is redrawn in place at most four times a second, is taken away before any
// other output reaches its terminal, and is erased at the end: what stays is what the run wrote.
// A terminal that cannot redraw a line gets no line, only a summary at the end if it was asked for;
// a job in the background draws none. Once the line has been drawn, a signal that ends the run
// (Ctrl+C, a closed pipe) erases it too.
//
// Bytes sent to the terminal: the entry's cr, the line's text (ASCII, cut to the terminal's width
// less one column, so that it never wraps), its el; to take the line away, cr and el; the summary
// is its text and LF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "workbench/line_controls.h"
#include "workbench/list_progress.h"
#include "workbench/streams.h"

namespace dmcal::workbench {

enum class ProgressChoice : unsigned char { automatic, forced, off };

// What one line shows.
struct ProgressFigures {
  std::uint64_t rows = 0;
  std::optional<long> pages;  // a PDF sheet's pages written; otherwise bytes
  std::uint64_t bytes = 0;
  std::int64_t elapsedMs = 0;
  // A regular file: where reading began and where it is now, against its size.
  struct Share {
    long long start = 0, at = 0, size = 0;
  };
  std::optional<Share> share;
};

// The line's text, at most `width` characters.
std::string progressText(const ProgressFigures& figures, std::size_t width);

class Progress : public OutputGuard, public ListProgress {
 public:
  static constexpr std::int64_t kFirstDrawMs = 1000;
  static constexpr std::int64_t kRedrawMs = 250;

  // The run's clock starts; the line is kept only when standard error is a terminal.
  void start(ProgressChoice choice);
  // The input: a regular file's size gives the share done; a list typed at a terminal gets no
  // line, whose text would stand in the way of the typing.
  void readFrom(int fd);
  // Whose bytes are counted as written.
  void countOutput(const FdSink& sink) { output_ = &sink; }
  // A sink that writes to the line's terminal takes the line away before each of its writes,
  // until finish().
  void guard(FdSink& sink);
  // Pages are counted in place of bytes (a PDF sheet).
  void countPages() { pages_ = 0; }
  void pageWritten() {
    if (pages_) ++*pages_;
  }

  // One line of the input taken; `consumed`: the input's bytes up to its end. The clock is looked
  // at every kRowsPerLook lines, and after every read.
  void line(std::uint64_t consumed) override {
    ++rows_;
    consumed_ = consumed;
    if (--untilLook_ == 0) look();
  }
  // Draws the line when it is due.
  void look();
  // How long a wait may last before the line is due; -1: as long as it takes.
  int waitLimitMs() const;
  // Erases the line (or writes the summary a terminal without it was promised) and lets the
  // sinks go.
  void finish();

  void beforeOutput() override;
  void afterOutput(bool atLineStart) override { atLineStart_ = atLineStart; }

 private:
  enum class State : unsigned char { off, waiting, drawing, summary };
  static constexpr std::uint32_t kRowsPerLook = 64;

  ProgressFigures figures(std::int64_t now, bool withShare) const;
  void takeControls();
  bool inForeground();
  void draw(std::int64_t now);
  void send(const std::string& bytes, bool mustArrive);

  State state_ = State::off;
  bool forced_ = false;
  std::int64_t start_ = 0;
  std::int64_t due_ = 0;
  std::uint32_t untilLook_ = kRowsPerLook;
  std::uint64_t rows_ = 0;
  std::uint64_t consumed_ = 0;
  std::optional<long> pages_;
  const FdSink* output_ = nullptr;
  std::optional<ProgressFigures::Share> share_;  // start and size; `at` filled in when drawn
  LineControls controls_;
  FdSink* guarded_[3] = {};  // standard output and error, a picture's file
  bool shown_ = false;       // the line stands on the terminal
  bool atLineStart_ = true;  // the terminal's cursor is at the start of a line
};

}  // namespace dmcal::workbench
