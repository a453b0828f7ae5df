#include "workbench/channel_writer.h"

#include "workbench/channel_text.h"
#include "workbench/json_values.h"
#include "workbench/shown_text.h"

namespace dmcal::workbench {
namespace {

constexpr std::string_view kCsvHeader =
    "rx_mhz,tx_mhz,rx_code,tx_code,rx_bits,tx_bits,rx_diodes,tx_diodes";
constexpr std::size_t kNumberColumn = 14;  // the longest number text is 13 bytes

void pad(std::string& line, std::size_t width) {
  if (line.size() < width) line.append(width - line.size(), ' ');
}

void trimRight(std::string& line) {
  line.erase(line.find_last_not_of(' ') + 1);
}

}  // namespace

std::optional<Format> formatNamed(std::string_view name) {
  if (name == "table") return Format::table;
  if (name == "bits") return Format::bits;
  if (name == "csv") return Format::csv;
  if (name == "json") return Format::json;
  return std::nullopt;
}

void appendCsvField(std::string& line, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    line.append(field);
    return;
  }
  line += '"';
  for (char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

ChannelWriter::ChannelWriter(Sink& out, ChannelLayout layout) : out_(out), layout_(layout) {}

void ChannelWriter::begin() {
  switch (layout_.format) {
    case Format::table:
      line_ = "RX MHz";
      pad(line_, kNumberColumn);
      line_ += "TX MHz";
      pad(line_, 2 * kNumberColumn);
      line_ += "RX bits 15..1   TX bits 15..1";
      if (layout_.labels) line_ += "   label";
      out_.write(line_ += '\n');
      break;
    case Format::csv:
      out_.write(kCsvHeader);
      out_.write(layout_.labels ? ",label\n" : "\n");
      break;
    case Format::json:
      if (layout_.jsonArray) out_.write("[");
      break;
    case Format::bits:
      break;
  }
}

void ChannelWriter::write(const DiodeResult& result, std::string_view label) {
  switch (layout_.format) {
    case Format::table:
      return writeTableRow(result, label);
    case Format::bits:
      line_.clear();
      appendBits(line_, result.rx.pattern);
      line_ += ' ';
      appendBits(line_, result.tx.pattern);
      out_.write(line_ += '\n');
      return;
    case Format::csv:
      return writeCsvRow(result, label);
    case Format::json:
      return writeJson(result, label);
  }
}

void ChannelWriter::end() {
  if (layout_.format != Format::json || !layout_.jsonArray) return;
  out_.write(first_ ? "]\n" : "\n]\n");
}

void ChannelWriter::writeTableRow(const DiodeResult& result, std::string_view label) {
  line_ = screenNumber(result.rx.heading);
  pad(line_, kNumberColumn);
  line_ += screenNumber(result.tx.heading);
  pad(line_, 2 * kNumberColumn);
  line_ += bitsText(result.rx.pattern);
  line_ += ' ';
  line_ += bitsText(result.tx.pattern);
  if (layout_.labels) {
    line_ += "   ";
    appendShown(line_, label, layout_.utf8Labels);
  }
  trimRight(line_);
  out_.write(line_ += '\n');
}

void ChannelWriter::writeCsvRow(const DiodeResult& result, std::string_view label) {
  line_ = dataNumber(shownValue(result.rx.heading));
  line_ += ',';
  line_ += dataNumber(shownValue(result.tx.heading));
  line_ += ',';
  line_ += dataNumber(result.rx.code);
  line_ += ',';
  line_ += dataNumber(result.tx.code);
  line_ += ',';
  line_ += bitsText(result.rx.pattern);
  line_ += ',';
  line_ += bitsText(result.tx.pattern);
  line_ += ',';
  line_ += diodePositions(result.rx.pattern);
  line_ += ',';
  line_ += diodePositions(result.tx.pattern);
  if (layout_.labels) {
    line_ += ',';
    appendCsvField(line_, label);
  }
  out_.write(line_ += '\n');
}

void ChannelWriter::writeJson(const DiodeResult& result, std::string_view label) {
  Json record = {{"rx_mhz", shownValue(result.rx.heading)},
                 {"tx_mhz", shownValue(result.tx.heading)},
                 {"rx_code", codeJson(result.rx.code)},
                 {"tx_code", codeJson(result.tx.code)},
                 {"rx_bits", bitsText(result.rx.pattern)},
                 {"tx_bits", bitsText(result.tx.pattern)},
                 {"rx_diodes", positionsJson(result.rx.pattern)},
                 {"tx_diodes", positionsJson(result.tx.pattern)}};
  if (layout_.labels) record["label"] = std::string(label);
  if (layout_.jsonArray) out_.write(first_ ? "\n" : ",\n");
  out_.write(jsonText(record));
  if (!layout_.jsonArray) out_.write("\n");
  first_ = false;
}

}  // namespace dmcal::workbench
