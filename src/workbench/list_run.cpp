#include "workbench/list_run.h"

#include <string>

#include "workbench/channel_input.h"
#include "workbench/shown_text.h"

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

class Reporter {
 public:
  Reporter(std::string_view name, Sink& err) : prefix_("dmcal: " + shown(name) + ":"), err_(err) {}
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

}  // namespace

ListSummary runList(ByteSource& source, std::string_view name, Sink& out, Sink& err,
                    ChannelLayout layout) {
  ChannelWriter writer(out, layout);
  return runList(source, name, writer, err);
}

ListSummary runList(ByteSource& source, std::string_view name, ChannelRows& writer, Sink& err) {
  ListSummary summary;
  Reporter reporter(name, err);
  LineReader reader(source);
  writer.begin();
  Line line;
  for (long number = 1; reader.next(line); ++number) {
    if (line.tooLong) {
      ++summary.badLines;
      reporter.report(number, "line longer than 4096 bytes");
      continue;
    }
    std::string_view rest = line.text;
    const std::string_view rx = takeField(rest);
    if (rx.empty() || rx.front() == '#') continue;  // blank or comment
    const std::string_view tx = takeField(rest);
    if (tx.empty()) {
      ++summary.badLines;
      reporter.report(number, "expected RX TX [label]");
      continue;
    }
    const ChannelInput channel = channelFrom(rx, tx);
    if (!channel.error.empty()) {
      ++summary.badLines;
      reporter.report(number, channel.error);
      continue;
    }
    for (const std::string& warning : channel.warnings) reporter.report(number, warning);
    writer.write(channel, trimmed(rest));
    ++summary.channels;
  }
  summary.readError = reader.error();
  writer.end();
  return summary;
}

}  // namespace dmcal::workbench
