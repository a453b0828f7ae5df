#include "workbench/list_run.h"

#include <string>
#include <vector>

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
  ListRun(std::string_view name, Form form, ListOutput output, Sink& err, bool quiet)
      : reporter_(name, err), form_(form), output_(output), quiet_(quiet) {}

  ListSummary run(ByteSource& source) {
    LineReader reader(source);
    Line line;
    long number = 1;
    for (; reader.next(line); ++number) {
      if (number == 1) begin();
      take(number, line);
    }
    summary_.readError = reader.error();
    summary_.unreadable = number == 1 && summary_.readError != 0;
    if (summary_.unreadable) return summary_;
    if (number == 1) begin();
    end();
    return summary_;
  }

 private:
  void begin() { output_.channels ? output_.channels->begin() : output_.changes->begin(); }
  void end() { output_.channels ? output_.channels->end() : output_.changes->end(); }

  void take(long number, const Line& line) {
    if (line.tooLong) {
      if (line.lead == 0 || line.lead == '#') return;  // blank or comment, of any length
      return bad(number, {"line longer than " + std::to_string(LineReader::kMaxLine) + " bytes"});
    }
    std::string_view rest = line.text;
    std::string_view fields[4];
    fields[0] = takeField(rest);
    if (fields[0].empty() || fields[0].front() == '#') return;  // blank or comment
    const LineShape shape = shapeOf(form_);
    for (std::size_t i = 1; i < shape.fields; ++i) {
      fields[i] = takeField(rest);
      if (fields[i].empty()) return bad(number, {shape.usage});
    }
    const std::string_view label = trimmed(rest);
    switch (form_) {
      case Form::pair:
        return pair(number, fields, label);
      case Form::decode:
        return decode(number, fields, label);
      case Form::change:
        return change(number, fields, label);
    }
  }

  void pair(long number, const std::string_view* fields, std::string_view label) {
    const ChannelInput channel = channelFrom(fields[0], fields[1]);
    if (!channel.errors.empty()) return bad(number, channel.errors);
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
    const ChannelInput from = channelFrom(fields[0], fields[1], "old RX", "old TX");
    const ChannelInput to = channelFrom(fields[2], fields[3], "new RX", "new TX");
    if (!from.errors.empty() || !to.errors.empty()) {
      std::vector<std::string> errors = from.errors;
      errors.insert(errors.end(), to.errors.begin(), to.errors.end());
      return bad(number, errors);
    }
    warn(number, from.warnings);
    warn(number, to.warnings);
    output_.changes->write(from.result, to.result, label);
    ++summary_.channels;
  }

  void bad(long number, const std::vector<std::string>& errors) {
    ++summary_.badLines;
    for (const std::string& error : errors) reporter_.report(number, error);
  }

  void warn(long number, const std::vector<std::string>& warnings) {
    summary_.warnings += static_cast<long>(warnings.size());
    if (quiet_) return;
    for (const std::string& warning : warnings) reporter_.report(number, warning);
  }

  Reporter reporter_;
  Form form_;
  ListOutput output_;
  bool quiet_;
  ListSummary summary_;
};

}  // namespace

ListSummary runList(ByteSource& source, std::string_view name, Form form, ListOutput output,
                    Sink& err, bool quiet) {
  return ListRun(name, form, output, err, quiet).run(source);
}

}  // namespace dmcal::workbench
