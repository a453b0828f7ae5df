#include "workbench/list_run.h"

#include <optional>
#include <string>

#include "workbench/chirp_list.h"
#include "workbench/frequency.h"
#include "workbench/locale_text.h"

namespace dmcal::workbench {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// The next blank-separated field, taken from the front of `rest`.
std::string_view takeField(std::string_view& rest) {
  std::size_t start = 0;
  while (start < rest.size() && isBlank(rest[start])) ++start;
  std::size_t end = start;
  while (end < rest.size() && !isBlank(rest[end])) ++end;
  const std::string_view field = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return field;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The reports of one list, each "dmcal: NAME:LINE: MESSAGE".
class Reporter {
 public:
  Reporter(std::string_view name, Sink& err)
      : prefix_("dmcal: " + printable(name) + ":"), err_(err) {}
  void report(long line, std::string_view message) {
    text_ = prefix_;
    text_ += std::to_string(line);
    text_ += ": ";
    text_ += message;
    err_.write(text_ += '\n');
  }

 private:
  std::string prefix_;
  Sink& err_;
  std::string text_;
};

// One list from its first line to its last.
class ListRun {
 public:
  ListRun(std::string_view name, ChannelRows& rows, Sink& err, ListFormat format)
      : reporter_(name, err), writer_(rows), format_(format) {
    if (format_ == ListFormat::plain) begin();
  }

  ListSummary run(ByteSource& source) {
    LineReader reader(source);
    Line line;
    // The first failed write ends the list: nothing more would reach its reader.
    for (long number = 1; !writer_.failed() && reader.next(line); ++number) {
      if (begun_) {
        take(number, line);
      } else {
        decide(number, line);
      }
    }
    if (!begun_) begin();
    if (chirp_ && chirp_->unfinished()) bad(recordLine_, "a quoted field is not closed");
    summary_.readError = reader.error();
    writer_.end();
    return summary_;
  }

 private:
  void begin() {
    writer_.begin();
    begun_ = true;
  }

  // The first line that is not blank tells a CSV export by its header row (the output then has
  // a location column); the lines after it are its rows.
  void decide(long number, const Line& line) {
    if (!line.tooLong && trimmed(line.text).empty()) return;
    const std::string_view header = withoutByteOrderMark(line.text);
    if (format_ == ListFormat::plain ||
        (format_ == ListFormat::guess && (line.tooLong || !isChirpHeaderLine(header)))) {
      begin();
      return take(number, line);
    }
    CsvRecord record;
    const bool complete = !line.tooLong && record.split(header);
    chirp_.emplace(record, LineReader::kMaxLine);
    writer_.addLocations();
    begin();
    if (!complete || !chirp_->knowsFrequency()) {
      refused_ = true;
      bad(number, "not a channel list's header row: it names no Frequency column");
    }
  }

  void take(long number, const Line& line) {
    if (refused_) return;
    if (line.tooLong) {
      return bad(number, "line longer than " + std::to_string(LineReader::kMaxLine) + " bytes");
    }
    if (chirp_) return takeRow(number, line.text);
    std::string_view rest = line.text;
    const std::string_view rx = takeField(rest);
    if (rx.empty() || rx.front() == '#') return;  // blank or comment
    const std::string_view tx = takeField(rest);
    if (tx.empty()) return bad(number, "expected RX TX [label]");
    const ChannelInput channel = channelFrom(rx, tx);
    if (!channel.error.empty()) return bad(number, channel.error);
    for (const std::string& warning : channel.warnings) reporter_.report(number, warning);
    writer_.write(channel, trimmed(rest));
    ++summary_.channels;
  }

  // A record of a CSV export; it may go on over several lines, and is named by its first.
  void takeRow(long number, std::string_view text) {
    if (!chirp_->unfinished()) recordLine_ = number;
    if (!chirp_->take(text, row_) || row_.skipped) return;
    if (!row_.input.error.empty()) return bad(recordLine_, row_.input.error);
    for (const std::string& warning : row_.input.warnings) reporter_.report(recordLine_, warning);
    writer_.writeRow(row_.input, row_.extras);
    ++summary_.channels;
  }

  void bad(long number, std::string_view message) {
    ++summary_.badLines;
    reporter_.report(number, message);
  }

  Reporter reporter_;
  ChannelRows& writer_;
  ListFormat format_;
  bool begun_ = false;  // once the list's form is known
  std::optional<ChirpReader> chirp_;
  bool refused_ = false;  // a header without a Frequency column: no row can be read
  long recordLine_ = 0;
  ChirpRow row_;
  ListSummary summary_;
};

}  // namespace

ListSummary runList(ByteSource& source, std::string_view name, Sink& out, Sink& err,
                    ChannelLayout layout, ListFormat listFormat) {
  ChannelWriter writer(out, layout);
  return runList(source, name, writer, err, listFormat);
}

ListSummary runList(ByteSource& source, std::string_view name, ChannelRows& rows, Sink& err,
                    ListFormat listFormat) {
  return ListRun(name, rows, err, listFormat).run(source);
}

}  // namespace dmcal::workbench
