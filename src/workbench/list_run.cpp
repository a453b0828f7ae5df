#include "workbench/list_run.h"

#include <string>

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
  ListRun(std::string_view name, ChannelRows& rows, Sink& err)
      : reporter_(name, err), writer_(rows) {}

  ListSummary run(ByteSource& source) {
    LineReader reader(source);
    writer_.begin();
    Line line;
    // The first failed write ends the list: nothing more would reach its reader.
    for (long number = 1; !writer_.failed() && reader.next(line); ++number) take(number, line);
    summary_.readError = reader.error();
    writer_.end();
    return summary_;
  }

 private:
  void take(long number, const Line& line) {
    if (line.tooLong) {
      return bad(number, "line longer than " + std::to_string(LineReader::kMaxLine) + " bytes");
    }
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

  void bad(long number, std::string_view message) {
    ++summary_.badLines;
    reporter_.report(number, message);
  }

  Reporter reporter_;
  ChannelRows& writer_;
  ListSummary summary_;
};

}  // namespace

ListSummary runList(ByteSource& source, std::string_view name, Sink& out, Sink& err,
                    ChannelLayout layout) {
  ChannelWriter writer(out, layout);
  return runList(source, name, writer, err);
}

ListSummary runList(ByteSource& source, std::string_view name, ChannelRows& rows, Sink& err) {
  return ListRun(name, rows, err).run(source);
}

}  // namespace dmcal::workbench
