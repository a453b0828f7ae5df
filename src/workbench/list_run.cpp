#include "workbench/list_run.h"

#include <optional>
#include <string>
#include <vector>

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

// The operands each form reads from a line, and how a short line is reported.
struct LineShape {
  std::size_t fields;
  const char* usage;
};

LineShape shapeOf(Form form) {
  switch (form) {
    case Form::pair:
      return {2, "expected RX TX [label]"};
    case Form::decode:
      return {2, "expected RXBITS TXBITS [label]"};
    case Form::change:
      return {4, "expected OLDRX OLDTX NEWRX NEWTX [label]"};
  }
  return {0, ""};
}

// One list from its first line to its last.
class ListRun {
 public:
  ListRun(std::string_view name, ListOutput output, Sink& err, ListOptions options)
      : reporter_(name, err), output_(output), options_(options) {}

  ListSummary run(ByteSource& source) {
    LineReader reader(source);
    Line line;
    long number = 1;
    // The first failed write ends the list: nothing more would reach its reader.
    for (; !failed() && reader.next(line); ++number) {
      if (options_.progress != nullptr) options_.progress->line(reader.consumed());
      if (begun_) {
        take(number, line);
      } else {
        decide(number, line);
      }
    }
    summary_.readError = reader.error();
    summary_.unreadable = number == 1 && summary_.readError != 0;
    if (summary_.unreadable) return summary_;
    if (!begun_) {
      // A file said to be CHIRP's that has only `#` rows keeps them.
      if (options_.listFormat == ListFormat::chirp && options_.form == Form::pair) keepLeading();
      begin();
    }
    if (chirp_ && chirp_->unfinished()) bad(recordLine_, {"a quoted field is not closed"});
    end();
    return summary_;
  }

 private:
  bool failed() const {
    return output_.channels ? output_.channels->failed() : output_.changes->failed();
  }
  void begin() {
    output_.channels ? output_.channels->begin() : output_.changes->begin();
    begun_ = true;
  }
  void end() { output_.channels ? output_.channels->end() : output_.changes->end(); }
  // The `#` rows before a CHIRP file's header, written ahead of it.
  void keepLeading() {
    for (const std::string& row : leading_) output_.channels->writeComment(row);
    leading_ = {};
  }

  // A channel list's first line that is not blank tells a CSV export by its header row (the
  // output then has a location column); the lines after it are its rows.
  void decide(long number, const Line& line) {
    const ListFormat format = options_.form == Form::pair ? options_.listFormat : ListFormat::plain;
    if (format != ListFormat::plain && !line.tooLong && trimmed(line.text).empty()) return;
    // A byte-order mark may stand before the header after blank lines, too.
    // A CHIRP file's `#` rows may stand before its header; a plain list's comments there are
    // skipped all the same.
    if (format != ListFormat::plain && !line.tooLong && isChirpCommentLine(line.text)) {
      if (output_.channels->writesChirp()) leading_.emplace_back(withoutByteOrderMark(line.text));
      return;
    }
    const std::string_view header = withoutByteOrderMark(line.text);
    if (format == ListFormat::plain ||
        (format == ListFormat::guess && (line.tooLong || !isChirpHeaderLine(header)))) {
      begin();
      return take(number, line);
    }
    CsvRecord record;
    const bool complete = !line.tooLong && record.split(header);
    chirp_.emplace(record, LineReader::kMaxLine);
    output_.channels->addLocations();
    output_.channels->addChirpFile(*chirp_);
    keepLeading();
    begin();
    if (!complete || !chirp_->knowsFrequency()) {
      refused_ = true;
      bad(number, {"not a channel list's header row: it names no Frequency column"});
    }
  }

  void take(long number, const Line& line) {
    if (refused_) return;
    if (line.tooLong) {
      if (!chirp_ && (line.lead == 0 || line.lead == '#')) return;  // blank or comment
      // A record that was going on over lines ends with the line that is too long.
      const bool inRecord = chirp_ && chirp_->unfinished();
      if (inRecord) chirp_->abandon();
      return bad(inRecord ? recordLine_ : number,
                 {"line longer than " + std::to_string(LineReader::kMaxLine) + " bytes"});
    }
    if (chirp_) return takeRow(number, line.text);
    std::string_view rest = line.text;
    std::string_view fields[4];
    fields[0] = takeField(rest);
    if (fields[0].empty() || fields[0].front() == '#') return;  // blank or comment
    const LineShape shape = shapeOf(options_.form);
    for (std::size_t i = 1; i < shape.fields; ++i) {
      fields[i] = takeField(rest);
      if (fields[i].empty()) return bad(number, {shape.usage});
    }
    const std::string_view label = trimmed(rest);
    switch (options_.form) {
      case Form::pair:
        return pair(number, fields, label);
      case Form::decode:
        return decode(number, fields, label);
      case Form::change:
        return change(number, fields, label);
    }
  }

  void pair(long number, const std::string_view* fields, std::string_view label) {
    ChannelInput channel = channelFrom(fields[0], fields[1]);
    if (!channel.errors.empty()) return bad(number, channel.errors);
    if (output_.channels->writesChirp()) {
      addChirpRoundings(channel.warnings, channel.result, "RX", fields[0], "TX", fields[1]);
    }
    warn(number, channel.warnings);
    output_.channels->write(channel, label);
    ++summary_.channels;
  }

  void decode(long number, const std::string_view* fields, std::string_view label) {
    const auto rx = patternNamed(fields[0]), tx = patternNamed(fields[1]);
    if (!rx || !tx) return bad(number, patternErrors(fields[0], fields[1]));
    for (const ChannelInput& channel : decodedChannels(*rx, *tx)) {
      output_.channels->write(channel, label);
    }
    ++summary_.channels;
  }

  void change(long number, const std::string_view* fields, std::string_view label) {
    ChannelInput from = channelFrom(fields[0], fields[1], "old RX", "old TX");
    ChannelInput to = channelFrom(fields[2], fields[3], "new RX", "new TX");
    if (!from.errors.empty() || !to.errors.empty()) {
      std::vector<std::string> errors = from.errors;
      errors.insert(errors.end(), to.errors.begin(), to.errors.end());
      return bad(number, errors);
    }
    if (output_.changes->writesChirp()) {
      addChirpRoundings(from.warnings, from.result, "old RX", fields[0], "old TX", fields[1]);
      addChirpRoundings(to.warnings, to.result, "new RX", fields[2], "new TX", fields[3]);
    }
    warn(number, from.warnings);
    warn(number, to.warnings);
    output_.changes->write(from, to, label);
    ++summary_.channels;
  }

  // A record of a CSV export; it may go on over several lines, and is named by its first.
  void takeRow(long number, std::string_view text) {
    if (!chirp_->unfinished()) recordLine_ = number;
    if (!chirp_->take(text, row_) || row_.skipped) return;
    if (row_.comment) return output_.channels->writeComment(*row_.comment);
    if (!row_.input.errors.empty()) return bad(recordLine_, row_.input.errors);
    warn(recordLine_, row_.input.warnings);
    if (output_.channels->writesChirp()) warn(recordLine_, row_.roundings);
    output_.channels->writeRow(row_.input, row_.extras);
    ++summary_.channels;
  }

  void bad(long number, const std::vector<std::string>& errors) {
    ++summary_.badLines;
    for (const std::string& error : errors) reporter_.report(number, error);
  }

  void warn(long number, const std::vector<std::string>& warnings) {
    summary_.warnings += static_cast<long>(warnings.size());
    if (options_.quiet) return;
    for (const std::string& warning : warnings) reporter_.report(number, warning);
  }

  Reporter reporter_;
  ListOutput output_;
  ListOptions options_;
  bool begun_ = false;  // once the list's form is known
  std::optional<ChirpReader> chirp_;
  std::vector<std::string> leading_;  // -f chirp: the `#` rows before a CHIRP file's header
  bool refused_ = false;              // a header without a Frequency column: no row can be read
  long recordLine_ = 0;
  ChirpRow row_;
  ListSummary summary_;
};

}  // namespace

ListSummary runList(ByteSource& source, std::string_view name, ListOutput output, Sink& err,
                    ListOptions options) {
  return ListRun(name, output, err, options).run(source);
}

}  // namespace dmcal::workbench
