#include "workbench/workbench.h"

#include <signal.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "posix/error_mapping.h"
#include "posix/signal_dispositions.h"
#include "workbench/board_forms.h"
#include "workbench/channel_writer.h"
#include "workbench/frequency.h"
#include "workbench/list_run.h"
#include "workbench/locale_text.h"
#include "workbench/options.h"
#include "workbench/picture_forms.h"

namespace dmcal {

// ---- --help and --version ------------------------------------------------------------------

// Each line fits a terminal of 80 columns.
const char kWorkbenchHelp[] =
    "Usage: dmcal\n"
    "       dmcal [-f FORMAT] RX TX\n"
    "       dmcal [-f FORMAT] [--list-format=plain|chirp] --list FILE\n"
    "       dmcal [-f FORMAT] --decode RXBITS TXBITS\n"
    "       dmcal [-f FORMAT] --change OLDRX OLDTX NEWRX NEWTX\n"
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
    "  --change OLDRX OLDTX NEWRX NEWTX\n"
    "                       per diode position: keep, fit a diode or remove it\n"
    "                       dmcal --change 145 145.6 145.5 146.1\n"
    "  -f, --format=FORMAT  table (default), bits (RXBITS TXBITS only; for RX TX\n"
    "                       and --list), csv, json, or chirp (a CHIRP CSV file in\n"
    "                       UTF-8, to load the channels into CHIRP)\n"
    "                       dmcal -f csv 145 145.6\n"
    "  -f svg|pdf|png       a picture of the board: a diode where the pattern has 0;\n"
    "                       for --change the work at each position; for --list a\n"
    "                       sheet, one channel a row\n"
    "                       dmcal 145 145.6 -f svg -o board.svg\n"
    "  -o, --output=FILE    the picture to FILE, written whole or not at all; PDF\n"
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
    "Exit status: 0 done, 1 a list had bad lines (or output failed), 2 a usage\n"
    "error.\n"
    "Environment: DMCAL_PRINTER names the printer file.\n";

const char kVersionText[] =
    "dmcal " DMCAL_VERSION
    "\n"
    "Copyright (c) 2026 the dmcal developers\n"
    "MIT License: free to use, change and redistribute; there is NO WARRANTY.\n";

// ---- The run --------------------------------------------------------------------------------

namespace workbench {
namespace {

constexpr int kDone = 0;
constexpr int kBadData = 1;
constexpr int kUsage = 2;

class Run {
 public:
  explicit Run(PictureForms& pictures) : pictures_(pictures) {}

  int usage(const std::string& message) {
    err_.write("dmcal: " + message + "\nTry 'dmcal --help' for more information.\n");
    return kUsage;
  }
  void say(const std::string& message) { err_.write("dmcal: " + message + '\n'); }

  int perform(const Request& request) {
    if (request.answer != Answer::none) {
      out_.write(request.answer == Answer::help ? kWorkbenchHelp : kVersionText);
      return kDone;
    }
    if (request.picture == PictureFormat::none) return form(request);
    if (!pictures_.begin(request, err_)) return kUsage;
    picture_ = true;
    const int status = form(request);
    if (!pictures_.end(status != kUsage && !incomplete_, err_) && status == kDone) return kBadData;
    return status;
  }

  int form(const Request& request) {
    switch (request.form) {
      case Form::pair:
        return pair(request);
      case Form::list:
        return list(request);
      case Form::decode:
        return decode(request);
      case Form::change:
        return change(request);
    }
    return kUsage;
  }

  // Standard output's failure turns any outcome into status 1, so that no script takes a cut
  // result for a good one.
  int finish(int status) {
    if (!out_.flush()) {
      say(std::string("standard output: ") + posix::messageFor(out_.error()));
      if (status == kDone) status = kBadData;
    }
    err_.flush();
    return status;
  }

 private:
  // A channel from the command line: a bad frequency is a usage error (said here, and the
  // result left empty); warnings are said.
  std::optional<ChannelInput> channel(const std::string& rx, const std::string& tx,
                                      const char* rxName, const char* txName) {
    ChannelInput input = channelFrom(rx, tx, rxName, txName);
    if (!input.error.empty()) {
      usage(input.error);
      return std::nullopt;
    }
    for (const std::string& warning : input.warnings) say(warning);
    return input;
  }

  int pair(const Request& request) {
    const auto input = channel(request.operands[0], request.operands[1], "RX", "TX");
    if (!input) return kUsage;
    if (picture_) {
      pictures_.pair(*input);
      return kDone;
    }
    if (request.format == Format::table) {
      LocaleText localeText(environmentCharset());
      out_.write(resultTable(input->result, localeText));
      return kDone;
    }
    ChannelWriter writer(out_, {request.format, false, false, true});
    writer.begin();
    writer.write(input->result);
    writer.end();
    return kDone;
  }

  int list(const Request& request) {
    FileSource source(request.listFile);
    if (source.openError() != 0) {
      say(printable(request.listFile) + ": " + posix::messageFor(source.openError()));
      return kUsage;
    }
    ChannelLayout layout{request.format, true, true, true};
    if (request.format == Format::table) {
      layout.utf8Labels = LocaleText(environmentCharset()).utf8();
    }
    ChannelWriter writer(out_, layout);
    ChannelRows& rows = picture_ ? pictures_.list() : writer;
    const ListSummary summary = runList(source, request.listFile, rows, err_, request.listFormat);
    if (summary.readError != 0) {
      incomplete_ = true;
      say(printable(request.listFile) + ": " + posix::messageFor(summary.readError));
      return kBadData;
    }
    return summary.badLines > 0 ? kBadData : kDone;
  }

  int decode(const Request& request) {
    const auto rx = patternNamed(request.operands[0]);
    const auto tx = patternNamed(request.operands[1]);
    if (!rx || !tx) {
      const std::string& bad = rx ? request.operands[1] : request.operands[0];
      return usage(std::string(rx ? "TX" : "RX") + " pattern '" + printable(bad) +
                   "': not 15 binary digits");
    }
    writeDecoded(*rx, *tx, request.format, out_);
    return kDone;
  }

  int change(const Request& request) {
    const auto& operands = request.operands;
    const auto from = channel(operands[0], operands[1], "old RX", "old TX");
    if (!from) return kUsage;
    const auto to = channel(operands[2], operands[3], "new RX", "new TX");
    if (!to) return kUsage;
    if (picture_) {
      pictures_.change(*from, *to);
      return kDone;
    }
    writeChange(from->result, to->result, request.format, out_);
    return kDone;
  }

  PictureForms& pictures_;
  bool picture_ = false;
  bool incomplete_ = false;  // the input ended on a read failure
  FdSink out_{STDOUT_FILENO};
  FdSink err_{STDERR_FILENO};
};

}  // namespace
}  // namespace workbench

int runWorkbench(int argc, char** argv, workbench::PictureForms& pictures) {
  // A file-size limit is a failed write with its report, as in the interactive run, not a death
  // by SIGXFSZ with no word said.
  posix::setDisposition(SIGXFSZ, SIG_IGN);
  workbench::Run run(pictures);
  const workbench::ParsedOptions parsed = workbench::parseOptions(argc, argv);
  const int status = parsed.usageError.empty() ? run.finish(run.perform(parsed.request))
                                               : run.finish(run.usage(parsed.usageError));
  posix::restoreDispositions();
  return status;
}

}  // namespace dmcal
