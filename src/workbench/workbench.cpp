/*
 * Carries out one command-line run, from the argument vector to the exit status. The parsed
 * request goes to one object that picks a form by its operands or list file, writes text to
 * standard output or hands the results to the picture code, and sends messages to standard error.
 * The forms share the warning count, the two sinks and the progress line. Each path through the
 * run ends in finish(), which must come last because it flushes the output and can still turn a
 * good status into a bad one.
 */
#include "workbench/workbench.h"

#include <signal.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "posix/error_mapping.h"
#include "posix/files.h"
#include "posix/signal_dispositions.h"
#include "workbench/board_forms.h"
#include "workbench/channel_writer.h"
#include "workbench/chirp_list.h"
#include "workbench/frequency.h"
#include "workbench/list_run.h"
#include "workbench/locale_text.h"
#include "workbench/options.h"
#include "workbench/picture_forms.h"
#include "workbench/progress.h"
#include "workbench/streams.h"

namespace dmcal {

// ---- --help and --version ------------------------------------------------------------------

// Each line fits a terminal of 80 columns.
const char kWorkbenchHelp[] =
    "Usage: dmcal\n"
    "       dmcal [-f FORMAT] [-q] [-s] [--no-header] [--[no-]progress] RX TX\n"
    "       dmcal [-f FORMAT] [--list-format=plain|chirp] --list FILE\n"
    "       dmcal [-f FORMAT] --decode RXBITS TXBITS | --decode --list FILE\n"
    "       dmcal [-f FORMAT] --change OLDRX OLDTX NEWRX NEWTX | --change --list FILE\n"
    "       dmcal -f svg|pdf|png [-o FILE] [--paper=a4|letter] [--dpi=N]\n"
    "             RX TX | --list FILE | --change OLDRX OLDTX NEWRX NEWTX\n"
    "       dmcal -h|--help|-V|--version\n"
    "Works out the diode pattern that sets the receive (RX) and transmit (TX)\n"
    "frequencies, bit 15 down to bit 1 (1: the position stays open, 0: it gets a\n"
    "diode).\n"
    "\n"
    "Without arguments dmcal asks for RX and TX in MHz on the screen.\n"
    "Keys: Ctrl+C break, Ctrl+S pause, Ctrl+P printer echo, Ctrl+T function-key line.\n"
    "Redirected input: one line per frequency, each ended by CR.\n"
    "\n"
    "  RX TX                the heading and table of the result screen for one\n"
    "                       pair, then the positions that get a diode\n"
    "                       dmcal 145 145.6\n"
    "  --list FILE          one channel per line, 'RX TX [label]'; blank lines and\n"
    "                       # comments are skipped; FILE - is standard input\n"
    "                       dmcal --list bands.txt\n"
    "                       lines end with LF, CR LF or CR; labels are text in the\n"
    "                       locale's character set; at a terminal each row comes\n"
    "                       as soon as its line is read\n"
    "                       or a CHIRP CSV file, told by its header row: RX is\n"
    "                       Frequency, TX follows Duplex and Offset, Location and\n"
    "                       Name label each row\n"
    "                       dmcal --list memories.csv -f chirp\n"
    "  --list-format=plain|chirp\n"
    "                       read FILE as a plain list or a CHIRP file, whatever its\n"
    "                       first line\n"
    "  --decode RXBITS TXBITS\n"
    "                       the two channels, 5 kHz apart, that each pattern selects\n"
    "                       dmcal --decode 011000001001000 011100011100000\n"
    "                       with --list, lines 'RXBITS TXBITS [label]'\n"
    "                       dmcal --decode --list -\n"
    "  --change OLDRX OLDTX NEWRX NEWTX\n"
    "                       per diode position: keep, fit a diode or remove it\n"
    "                       dmcal --change 145 145.6 145.5 146.1\n"
    "                       with --list, lines 'OLDRX OLDTX NEWRX NEWTX [label]'\n"
    "                       dmcal --change --list -\n"
    "  -f, --format=FORMAT  table (default), bits (RXBITS TXBITS only; for RX TX\n"
    "                       and --list), csv, json, jsonl (one JSON object a line),\n"
    "                       or chirp (a CHIRP CSV file in UTF-8, to load the\n"
    "                       channels into CHIRP)\n"
    "                       dmcal -f csv 145 145.6\n"
    "                       dmcal -f jsonl --list -\n"
    "  --no-header          no row of column names (table and csv)\n"
    "                       dmcal --no-header -f csv 145 145.6\n"
    "  -q, --quiet          no warnings                dmcal -q 145.601 145.6\n"
    "  -s, --strict         a warning fails the run (status 1), its output written\n"
    "                       dmcal -s -f bits 145 145.6\n"
    "  --progress, --no-progress\n"
    "                       a long run (over a second) shows on standard error, when\n"
    "                       that is a terminal, a line of its rows read, pages or\n"
    "                       bytes written, pace, share read and time left, erased\n"
    "                       at the end; --progress shows it at once, --no-progress\n"
    "                       never, -q leaves it out; never in a pipe or a file\n"
    "                       dmcal --progress --list bands.txt -f pdf -o bands.pdf\n"
    "  -f svg|pdf|png       a picture of the board: a diode where the pattern has 0;\n"
    "                       for --change the work at each position; for --list a\n"
    "                       sheet, one channel a row; for --change --list a plan,\n"
    "                       a block per radio\n"
    "                       dmcal 145 145.6 -f svg -o board.svg\n"
    "  -o, --output=FILE    the picture to FILE (a file is replaced whole or not at\n"
    "                       all; a device written as a redirection writes it); PDF\n"
    "                       and PNG never go to a terminal\n"
    "                       dmcal --change 145 145.6 145.5 146.1 -f png -o change.png\n"
    "  --paper=a4|letter    a list's PDF sheet on A4 (the default) or letter\n"
    "                       dmcal --list bands.txt -f pdf --paper=letter -o bands.pdf\n"
    "  --dpi=N              a PNG's resolution: 96 (the default), 300 for print\n"
    "                       dmcal 145 145.6 -f png --dpi 300 -o board.png\n"
    "  -h, --help           this text\n"
    "  -V, --version        the version\n"
    "  --                   ends the options (a negative frequency: dmcal -- -5 145)\n"
    "\n"
    "Frequencies are in MHz, written as the screen's input accepts them (145.6,\n"
    "1.456E2). Warnings on standard error: a frequency off the 5 kHz raster, or\n"
    "one the 15 bits cannot express (RX below 21.4 MHz, for example).\n"
    "A field with no digit ('e', '+', '&H') is not a number.\n"
    "Exit status: 0 done, 1 a list had bad lines (or output failed, or -s saw a\n"
    "warning), 2 a usage error (a list that cannot be read too).\n"
    "Environment: DMCAL_PRINTER names the printer file.\n";

// DMCAL_VERSION must expand to a string literal: it is joined to its neighbours by literal
// concatenation.
const char kVersionText[] =
    "dmcal " DMCAL_VERSION
    "\n"
    "Copyright (c) 2026 the dmcal developers\n"
    "MIT License: free to use, change and redistribute; there is NO WARRANTY.\n";

// ---- The run --------------------------------------------------------------------------------

namespace workbench {
namespace {

// The status travels as a plain int through every form. 1 leaves the output standing, while 2
// means the request could not be carried out, and perform() tells the picture code so.
constexpr int kDone = 0;
constexpr int kBadData = 1;
constexpr int kUsage = 2;

// Holds the state of a single run. Call either perform() or usage(), then finish() once. Each sink
// embeds a 65536-byte buffer, so an object of this type takes over 128 KB wherever it is placed,
// here the caller's stack.
class Run {
 public:
  // Linked in the body, when both sinks exist. With 2>&1 each message first flushes the rows
  // buffered before it; with separate files the call changes nothing.
  explicit Run(PictureForms& pictures) : pictures_(pictures) { err_.after(out_); }

  // Needs no request, so it also serves when the options themselves could not be parsed.
  int usage(const std::vector<std::string>& messages) {
    for (const std::string& message : messages) say(message);
    err_.write("Try 'dmcal --help' for more information.\n");
    return kUsage;
  }
  // The message is joined into one string because standard error is unbuffered: one write per
  // message, and the progress line is taken away once for it.
  void say(const std::string& message) { err_.write("dmcal: " + message + '\n'); }

  // Keeps a pointer to the request, not a copy, so the caller's object must outlive the run.
  int perform(const Request& request) {
    request_ = &request;
    // Answered before the progress line starts and before any picture is begun. The text may still
    // sit in the buffer until finish() flushes it.
    if (request.answer != Answer::none) {
      out_.write(request.answer == Answer::help ? kWorkbenchHelp : kVersionText);
      return kDone;
    }
    // The clock starts before the form opens its input, so time spent waiting for the first line
    // counts. Both sinks are guarded, since either may write to the terminal that shows the line.
    progress_.start(progressChoice(request));
    progress_.countOutput(out_);
    progress_.guard(out_);
    progress_.guard(err_);
    if (request.picture == PictureFormat::none) return form();
    if (!pictures_.begin(request, err_, progress_)) return kUsage;
    // Set only once the picture has begun. From here the forms pass their results to pictures_
    // rather than to a text writer.
    picture_ = true;
    const int status = form();
    // end() stands first in the condition so that it runs whatever the status. It is told false
    // after a usage error or a read that broke off, but true for a list with bad lines, although
    // that is status 1 as well. Its own failure only turns 0 into 1.
    if (!pictures_.end(status != kUsage && !incomplete_, err_) && status == kDone) return kBadData;
    return status;
  }

  // Standard output's failure turns any outcome into status 1, so that no script takes a cut
  // result for a good one.
  int finish(int status) {
    // flush() is also false when an earlier write failed, so an error in the middle of a list is
    // reported here. Status 0 becomes 1; a 1 or 2 already reached is kept.
    if (!out_.flush()) {
      say(std::string("standard output: ") + posix::messageFor(out_.error()));
      if (status == kDone) status = kBadData;
    }
    // Comes after the flush and its message, because finish() lets the sinks go and both of those
    // writes may still need the line taken away.
    progress_.finish();
    err_.flush();
    return status;
  }

 private:
  // -q leaves the line out unless --progress asks for it.
  static ProgressChoice progressChoice(const Request& request) {
    // The option has three states: unset, true and false. When set it decides alone, so --progress
    // with -q still gives a forced line.
    if (request.progress) return *request.progress ? ProgressChoice::forced : ProgressChoice::off;
    return request.quiet ? ProgressChoice::off : ProgressChoice::automatic;
  }

  // A list file is looked at first, so the operands are read only by the three single forms, and
  // list() itself tells the forms apart. The return after the switch is reached only by a value
  // outside the three cases.
  int form() {
    if (request_->listFile) return list();
    switch (request_->form) {
      case Form::pair:
        return pair();
      case Form::decode:
        return decode();
      case Form::change:
        return change();
    }
    return kUsage;
  }

  // With --strict a warning fails the run, though its output stands.
  int done() const { return request_->strict && warnings_ > 0 ? kBadData : kDone; }

  // Counting comes before the -q test, so with -q -s two warnings print nothing and still give
  // status 1.
  void warn(const std::vector<std::string>& warnings) {
    warnings_ += static_cast<long>(warnings.size());
    if (request_->quiet) return;
    for (const std::string& warning : warnings) say(warning);
  }

  // The locale's character set, looked up only by a format that shows text.
  LocaleText& localeText() {
    // Built at the first call and reused afterwards. The bits format takes a default character
    // set, so the environment is not consulted for it. request_ must already be set.
    if (!localeText_) {
      localeText_.emplace(request_->format == Format::bits ? TerminalCharset{}
                                                           : environmentCharset());
    }
    return *localeText_;
  }

  // One flag fills two fields alike; decode() starts from the single layout and switches on
  // `array` by itself.
  ChannelLayout layout(bool list) const { return {request_->format, list, list, request_->header}; }

  // Errors return before any warning is given or any byte is written. The CHIRP roundings join the
  // other warnings before warn(), so -q and -s treat them alike.
  int pair() {
    ChannelInput input = channelFrom(request_->operands[0], request_->operands[1]);
    if (!input.errors.empty()) return usage(input.errors);
    if (request_->format == Format::chirp) {
      addChirpRoundings(input.warnings, input.result, "RX", request_->operands[0], "TX",
                        request_->operands[1]);
    }
    warn(input.warnings);
    if (picture_) {
      pictures_.pair(input);
    } else if (request_->format == Format::table) {
      out_.write(resultTable(input.result, localeText()));
    } else {
      ChannelWriter writer(out_, layout(false), localeText());
      writer.begin();
      writer.write(input.result);
      writer.end();
    }
    return done();
  }

  // If either pattern is missing, both texts go to patternErrors(), so one run can report on both.
  // No warnings arise here, which is why it returns kDone without asking done().
  int decode() {
    const std::string& rxBits = request_->operands[0];
    const std::string& txBits = request_->operands[1];
    const auto rx = patternNamed(rxBits), tx = patternNamed(txBits);
    if (!rx || !tx) return usage(patternErrors(rxBits, txBits));
    if (request_->format == Format::table) {
      out_.write(decodedTable(*rx, *tx));
      return kDone;
    }
    ChannelLayout channels = layout(false);
    // One pair of patterns yields several channels, so the output is laid out as an array although
    // no list was given.
    channels.array = true;
    ChannelWriter writer(out_, channels, localeText());
    writer.begin();
    for (const ChannelInput& channel : decodedChannels(*rx, *tx)) writer.write(channel.result);
    writer.end();
    return kDone;
  }

  // Both pairs are converted before either is checked, so a mistake in the old pair does not hide
  // one in the new: the messages come out together, old first.
  int change() {
    const auto& operands = request_->operands;
    ChannelInput from = channelFrom(operands[0], operands[1], "old RX", "old TX");
    ChannelInput to = channelFrom(operands[2], operands[3], "new RX", "new TX");
    if (!from.errors.empty() || !to.errors.empty()) {
      std::vector<std::string> errors = from.errors;
      errors.insert(errors.end(), to.errors.begin(), to.errors.end());
      return usage(errors);
    }
    // A picture writes no CHIRP file, so its roundings must not count as warnings, which -s would
    // turn into status 1.
    if (request_->format == Format::chirp && !picture_) {
      addChirpRoundings(from.warnings, from.result, "old RX", operands[0], "old TX", operands[1]);
      addChirpRoundings(to.warnings, to.result, "new RX", operands[2], "new TX", operands[3]);
    }
    warn(from.warnings);
    warn(to.warnings);
    if (picture_) {
      pictures_.change(from, to);
      return done();
    }
    ChangeWriter writer(out_, layout(false), localeText());
    writer.begin();
    writer.write(from.result, to.result);
    writer.end();
    return done();
  }

  // Runs all three forms over a file. An open failure returns before a writer is made or a byte
  // goes out.
  int list() {
    const std::string& name = *request_->listFile;
    FileSource source(name);
    if (source.openError() != 0) return unreadable(name, source.openError());
    source.reportTo(progress_);
    // Both writers are made though one is used: `output` holds bare pointers, so its target must
    // live until runList() has returned.
    ChannelWriter channels(out_, layout(true), localeText());
    ChangeWriter changes(out_, layout(true), localeText());
    ListOutput output;
    // Exactly one pointer is set. Pairs and decoded patterns both come out as channels; only
    // --change uses the other.
    if (request_->form == Form::change) {
      output.changes = picture_ ? &pictures_.changes() : &changes;
    } else {
      output.channels = picture_ ? &pictures_.list() : &channels;
    }
    // The list run prints its own warnings to err_, so it is given `quiet` and hands back a count,
    // which is added below without going through warn().
    const ListSummary summary =
        runList(source, name, output, err_,
                {request_->form, request_->listFormat, request_->quiet, &progress_});
    // `unreadable` gives status 2. A readError without it gives status 1 and sets incomplete_, so
    // that perform() tells the picture code the input was cut short.
    if (summary.unreadable) return unreadable(name, summary.readError);
    warnings_ += summary.warnings;
    if (summary.readError != 0) {
      incomplete_ = true;
      say(printable(name) + ": " + posix::messageFor(summary.readError));
      return kBadData;
    }
    // Bad lines fail the run with or without --strict; only a list free of them is left to the
    // warning count.
    return summary.badLines > 0 ? kBadData : done();
  }

  // A list that cannot be opened or read is a usage error, with nothing on standard output.
  int unreadable(const std::string& name, int error) {
    // The name comes from the command line, so it passes through printable() before it is shown.
    say(printable(name) + ": " + posix::messageFor(error));
    return kUsage;
  }

  PictureForms& pictures_;
  // Null until perform() sets it; usage(), say() and finish() do without it.
  const Request* request_ = nullptr;
  std::optional<LocaleText> localeText_;
  bool picture_ = false;
  bool incomplete_ = false;  // the input ended on a read failure
  long warnings_ = 0;
  // Members are destroyed in reverse order, so the sinks, whose destructors flush and may call
  // their guard, go while this object still exists.
  Progress progress_;  // before the sinks, which it guards
  FdSink out_{STDOUT_FILENO, FdSink::outputBuffering(STDOUT_FILENO)};
  FdSink err_{STDERR_FILENO, FdSink::Buffering::none};
};

}  // namespace
}  // namespace workbench

int runWorkbench(int argc, char** argv, workbench::PictureForms& pictures) {
  // Before anything is opened: a file opened on a closed standard handle's number would take
  // what is written there (the warnings into the -o file, with 2>&-).
  posix::fillClosedStandardHandles();
  // A file-size limit is a failed write with its report, as in the interactive run, not a death
  // by SIGXFSZ with no word said.
  posix::setDisposition(SIGXFSZ, SIG_IGN);
  // Made only after the standard handles are filled, because its initializer asks whether standard
  // output is a terminal.
  workbench::Run run(pictures);
  const workbench::ParsedOptions parsed = workbench::parseOptions(argc, argv);
  // `parsed` stays in scope for the whole run, as the run points into it. Both branches pass
  // through finish(), even when no form has started.
  const int status = parsed.usageError.empty() ? run.finish(run.perform(parsed.request))
                                               : run.finish(run.usage({parsed.usageError}));
  // finish() has emptied the sinks by now, so their destructors, which run after this, have
  // nothing left to write under the restored dispositions.
  posix::restoreDispositions();
  return status;
}

}  // namespace dmcal

namespace dmcal {

// Uses a sink of its own, so it works without a Run. `what` must be a terminated string, not null.
// It only reports and returns the status; ending the process is left to the caller.
int endOnFailure(const char* what) {
  workbench::FdSink err(STDERR_FILENO, workbench::FdSink::Buffering::none);
  err.write("dmcal: ");
  err.write(what);
  err.write("\n");
  return kSystemFailureStatus;
}

}  // namespace dmcal
