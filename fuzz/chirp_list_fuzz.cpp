// Random bytes as a CHIRP CSV list. The reports name lines of the list in order; every channel
// written is a row of its format (JSON that parses, a table with no control byte); and the round
// trip holds: the channels written with -f chirp read back as the same channels, with the same
// patterns (unless a frequency was rounded to six decimals) and no bad line (unless a row grew
// past the length a line may have), and written again they give the same file.
//
// Input: one set-up byte, then the list.
//   bit 0     the list starts with a header row of its own; otherwise with a fixed one
//   bits 1-2  format besides bits and chirp: table, csv, json, jsonl
//   bit 3     the locale's character set: GB18030, otherwise UTF-8
//   bits 4-7  the most bytes one read hands over (1 to 16, times 131)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "chunked_source.h"
#include "support/json_reader.h"
#include "text/terminal_charset.h"
#include "workbench/list_run.h"

namespace dmcal::workbench {
namespace {

constexpr std::string_view kHeader = "Location,Name,Frequency,Duplex,Offset,Tone,Comment\n";

// LF, CR LF and a lone CR each end a line.
long linesOf(std::string_view text) {
  long lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    lines += text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
  }
  return lines + (!text.empty() && text.back() != '\n' && text.back() != '\r');
}

constexpr std::string_view kRounded = "(CHIRP holds no more)";

// A report quotes fields, which may hold any words: only its end is the program's own.
bool isWarning(std::string_view report) {
  return report.ends_with("the radio cannot be set there") || report.ends_with(" MHz") ||
         report.ends_with("Duplex off, no TX pattern") || report.ends_with(kRounded);
}

bool onlyTooLong(std::string_view err) {
  while (!err.empty()) {
    const std::string_view report = err.substr(0, err.find('\n'));
    err.remove_prefix(report.size() + 1);
    if (!isWarning(report) && !report.ends_with("4096 bytes") &&
        !report.ends_with("(a quoted field that is never closed?)")) {
      return false;
    }
  }
  return true;
}

struct Run {
  ListSummary summary;
  std::string out;
  std::string err;
};

Run run(std::string_view list, std::size_t chunk, Format format, LocaleText& localeText) {
  ChunkedSource source(list, chunk);
  StringSink out, err;
  ChannelWriter writer(out, {format, true, true, true}, localeText);
  Run result;
  result.summary =
      runList(source, "fuzz", {.channels = &writer}, err, {Form::pair, ListFormat::chirp, false});
  result.out = std::move(out.text);
  result.err = std::move(err.text);
  check(result.summary.readError == 0);
  check(badReportLines(result.err, linesOf(list), isWarning) == result.summary.badLines);
  return result;
}

void checkOutput(Format format, const std::string& out, long channels) {
  long lines = 0;
  for (char c : out) lines += c == '\n';
  if (format == Format::table) {
    check(lines == channels + 1);
    for (unsigned char c : out) check(c == '\n' || (c >= 0x20 && c != 0x7F));
  } else if (format == Format::json) {
    const auto parsed = dmcal::test::JsonReader::parse(out);
    check(parsed && parsed->size() == static_cast<std::size_t>(channels));
  } else if (format == Format::jsonl) {
    check(lines == channels);
    for (std::string_view rest = out; !rest.empty();) {
      const std::size_t lf = rest.find('\n');
      check(dmcal::test::JsonReader::parse(rest.substr(0, lf)).has_value());
      rest.remove_prefix(lf + 1);
    }
  } else {
    check(lines >= channels + 1);  // a label may hold a quoted line end
  }
}

}  // namespace
}  // namespace dmcal::workbench

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dmcal::workbench;
  if (size == 0) return 0;
  const Format formats[] = {Format::table, Format::csv, Format::json, Format::jsonl};
  const Format format = formats[data[0] >> 1 & 3];
  LocaleText localeText(dmcal::charsetOfCodeset(data[0] & 8 ? "GB18030" : "UTF-8"));
  const std::size_t chunk = ((data[0] >> 4) + 1) * 131;
  std::string list(data[0] & 1 ? "" : kHeader);
  list.append(reinterpret_cast<const char*>(data + 1), size - 1);

  const Run bits = run(list, chunk, Format::bits, localeText);
  const Run other = run(list, chunk, format, localeText);
  check(other.summary.channels == bits.summary.channels && other.err == bits.err);
  checkOutput(format, other.out, other.summary.channels);

  const Run chirp = run(list, chunk, Format::chirp, localeText);
  check(chirp.summary.channels == bits.summary.channels);
  const Run back = run(chirp.out, chunk, Format::bits, localeText);
  // A name's bytes that are no character become U+FFFD, three bytes each, so a row written can
  // pass the 4096 bytes a line or record may have: the one way back that may fail.
  if (back.summary.badLines != 0) {
    check(onlyTooLong(back.err));
    return 0;
  }
  check(back.summary.channels == bits.summary.channels);
  // A frequency rounded to 1 Hz may cross to the next step.
  if (chirp.err.find(kRounded) == std::string::npos) check(back.out == bits.out);
  const Run again = run(chirp.out, chunk, Format::chirp, localeText);
  check(again.out == chirp.out);
  return 0;
}
