// Random bytes as a channel list. Every line is either a channel (one output row) or reported
// as bad, or skipped as blank or a comment; the reports name the lines in order; the output
// is well formed in its format (bits rows, a CSV row per channel, JSON that parses, a table with
// no control byte).
//
// Input: one set-up byte, then the list.
//   bits 0-2  format: table, bits, csv, json, jsonl, chirp (6 and 7 taken modulo 6)
//   bit  3    the labels' character set: UTF-8, or GB18030
//   bits 4-7  the most bytes one read hands over (1 to 16, times 97), so that lines cross the
//             reader's buffer at every place
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chunked_source.h"
#include "support/json_reader.h"
#include "workbench/list_run.h"

namespace dmcal::workbench {
namespace {

// What the list holds, counted here without the program's code: the lines, and those that are
// neither blank nor a comment.
struct Expected {
  long lines = 0;
  long channelLines = 0;
};

// A line ends with LF, CR LF or CR; a UTF-8 byte-order mark at the start is no part of it. A line
// longer than the limit is bad unless it is blank or a comment.
Expected expectedOf(std::string_view list) {
  Expected expected;
  if (list.starts_with("\xEF\xBB\xBF")) list.remove_prefix(3);
  while (!list.empty()) {
    const std::size_t end = list.find_first_of("\r\n");
    const std::string_view line = list.substr(0, end);
    std::size_t next = end == list.npos ? list.size() : end + 1;
    if (end != list.npos && list[end] == '\r' && next < list.size() && list[next] == '\n') ++next;
    list.remove_prefix(next);
    ++expected.lines;
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != line.npos && line[first] != '#') ++expected.channelLines;
  }
  return expected;
}

bool isWarning(std::string_view report) {
  return report.ends_with("the radio cannot be set there") ||
         report.find("off the 5 kHz raster") != report.npos ||
         report.ends_with("(CHIRP holds no more)");
}

void checkOutput(Format format, const std::string& out, long channels) {
  long lines = 0;
  for (char c : out) lines += c == '\n';
  switch (format) {
    case Format::bits:
      check(lines == channels && out.size() == static_cast<std::size_t>(channels) * 32);
      for (std::size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        check(i % 32 == 31 ? c == '\n' : i % 32 == 15 ? c == ' ' : c == '0' || c == '1');
      }
      break;
    case Format::table:
      check(lines == channels + 1);
      for (unsigned char c : out) check(c == '\n' || (c >= 0x20 && c != 0x7F));
      break;
    case Format::csv:
      check(lines == channels + 1);  // no line end is left in a label
      break;
    case Format::json: {
      const auto parsed = dmcal::test::JsonReader::parse(out);
      check(parsed && parsed->size() == static_cast<std::size_t>(channels));
      break;
    }
    case Format::jsonl:
      check(lines == channels);
      for (std::string_view rest = out; !rest.empty();) {
        const std::size_t lf = rest.find('\n');
        check(dmcal::test::JsonReader::parse(rest.substr(0, lf)).has_value());
        rest.remove_prefix(lf + 1);
      }
      break;
    case Format::chirp:
      check(lines >= channels + 1);
      break;
  }
}

}  // namespace
}  // namespace dmcal::workbench

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dmcal::workbench;
  if (size == 0) return 0;
  const auto format = static_cast<Format>((data[0] & 7) % 6);
  LocaleText localeText(dmcal::charsetOfCodeset(data[0] & 8 ? "GB18030" : "UTF-8"));
  const std::size_t chunk = ((data[0] >> 4) + 1) * 97;
  const std::string_view list(reinterpret_cast<const char*>(data + 1), size - 1);
  ChunkedSource source(list, chunk);
  StringSink out, err;
  ChannelWriter writer(out, {format, true, true, true}, localeText);
  const ListSummary summary =
      runList(source, "fuzz", {.channels = &writer}, err, {Form::pair, ListFormat::plain, false});
  const Expected expected = expectedOf(list);
  check(summary.readError == 0);
  check(summary.channels + summary.badLines == expected.channelLines);
  check(badReportLines(err.text, expected.lines, isWarning) == summary.badLines);
  checkOutput(format, out.text, summary.channels);
  return 0;
}
