#include "workbench/channel_writer.h"

#include "calc/texts.h"
#include "console/numtext/number_text.h"
#include "workbench/channel_text.h"
#include "workbench/chirp_list.h"

namespace dmcal::workbench {

// ---- Channels in every format ---------------------------------------------------------------

namespace {

constexpr std::string_view kCsvHeader =
    "rx_mhz,tx_mhz,rx_code,tx_code,rx_bits,tx_bits,rx_diodes,tx_diodes";
constexpr std::size_t kNumberColumn = 14;  // the longest number text is 13 bytes
constexpr std::size_t kLocationWidth = 6;

// A CSV field's separator and value.
void appendCsv(std::string& line, const std::string& value) {
  line += ',';
  line += value;
}

}  // namespace

ChannelWriter::ChannelWriter(Sink& out, ChannelLayout layout) : out_(out), layout_(layout) {}

void ChannelWriter::begin() {
  switch (layout_.format) {
    case Format::table:
      line_ = "RX MHz";
      padTo(line_, kNumberColumn);
      line_ += "TX MHz";
      padTo(line_, 2 * kNumberColumn);
      line_ += "RX bits 15..1   TX bits 15..1";
      if (layout_.locations) line_ += "   loc";  // kLocationWidth with the label's blanks
      if (layout_.labels) line_ += "   label";
      out_.write(line_ += '\n');
      break;
    case Format::csv:
      out_.write(kCsvHeader);
      if (layout_.locations) out_.write(",location");
      out_.write(layout_.labels ? ",label\n" : "\n");
      break;
    case Format::chirp:
      out_.write(kChirpHeader);
      break;
    case Format::json:
      if (layout_.jsonArray) out_.write("[");
      break;
    case Format::bits:
      break;
  }
}

void ChannelWriter::write(const DiodeResult& result, const RowExtras& extras) {
  ++rows_;
  switch (layout_.format) {
    case Format::table:
      return writeTableRow(result, extras);
    case Format::bits:
      return writeBitsRow(result, extras);
    case Format::csv:
      return writeCsvRow(result, extras);
    case Format::json:
      return writeJson(result, extras);
    case Format::chirp:
      appendChirpRow(line_, result, extras, rows_);
      return out_.write(line_ += '\n');
  }
}

void ChannelWriter::end() {
  if (layout_.format != Format::json || !layout_.jsonArray) return;
  out_.write(first_ ? "]\n" : "\n]\n");
}

void ChannelWriter::writeTableRow(const DiodeResult& result, const RowExtras& extras) {
  line_ = screenNumber(result.rx.heading);
  padTo(line_, kNumberColumn);
  line_ += extras.txOff ? "off" : screenNumber(result.tx.heading);
  padTo(line_, 2 * kNumberColumn);
  appendBits(line_, result.rx.pattern);
  line_ += ' ';
  if (extras.txOff) {
    line_.append(15, ' ');
  } else {
    appendBits(line_, result.tx.pattern);
  }
  if (layout_.locations) {
    line_ += "   ";
    const std::size_t start = line_.size();
    appendPrintable(line_, extras.location, layout_.utf8Labels);
    padTo(line_, start + kLocationWidth);
  }
  if (layout_.labels) {
    if (!layout_.locations) line_ += "   ";
    appendPrintable(line_, extras.label, layout_.utf8Labels);
  }
  trimRight(line_);
  out_.write(line_ += '\n');
}

void ChannelWriter::writeBitsRow(const DiodeResult& result, const RowExtras& extras) {
  line_.clear();
  appendBits(line_, result.rx.pattern);
  if (!extras.txOff) {
    line_ += ' ';
    appendBits(line_, result.tx.pattern);
  }
  out_.write(line_ += '\n');
}

void ChannelWriter::writeCsvRow(const DiodeResult& result, const RowExtras& extras) {
  // A channel that does not transmit has empty TX fields.
  const bool tx = !extras.txOff;
  line_ = dataNumber(screenValue(result.rx.heading));
  appendCsv(line_, tx ? dataNumber(screenValue(result.tx.heading)) : "");
  appendCsv(line_, dataNumber(result.rx.code));
  appendCsv(line_, tx ? dataNumber(result.tx.code) : "");
  appendCsv(line_, bitsText(result.rx.pattern));
  appendCsv(line_, tx ? bitsText(result.tx.pattern) : "");
  appendCsv(line_, diodePositions(result.rx.pattern));
  appendCsv(line_, tx ? diodePositions(result.tx.pattern) : "");
  if (layout_.locations) {
    line_ += ',';
    appendCsvField(line_, extras.location);
  }
  if (layout_.labels) {
    line_ += ',';
    appendCsvField(line_, extras.label);
  }
  out_.write(line_ += '\n');
}

void ChannelWriter::writeJson(const DiodeResult& result, const RowExtras& extras) {
  line_.clear();
  if (layout_.jsonArray) line_ += first_ ? "\n" : ",\n";
  JsonObject record(line_);
  // A channel that does not transmit has null for every TX member.
  const auto tx = [&](std::string_view key) -> std::string* {
    std::string& value = record.member(key);
    if (!extras.txOff) return &value;
    value += "null";
    return nullptr;
  };
  appendJsonNumber(record.member("rx_mhz"), screenValue(result.rx.heading));
  if (std::string* value = tx("tx_mhz")) appendJsonNumber(*value, screenValue(result.tx.heading));
  appendJsonCode(record.member("rx_code"), result.rx.code);
  if (std::string* value = tx("tx_code")) appendJsonCode(*value, result.tx.code);
  appendJsonBits(record.member("rx_bits"), result.rx.pattern);
  if (std::string* value = tx("tx_bits")) appendJsonBits(*value, result.tx.pattern);
  appendJsonPositions(record.member("rx_diodes"), diodeBits(result.rx.pattern));
  if (std::string* value = tx("tx_diodes")) {
    appendJsonPositions(*value, diodeBits(result.tx.pattern));
  }
  if (layout_.locations) appendJsonString(record.member("location"), extras.location);
  if (layout_.labels) appendJsonString(record.member("label"), extras.label);
  record.end();
  if (!layout_.jsonArray) line_ += '\n';
  out_.write(line_);
  first_ = false;
}

// ---- The pair's table -----------------------------------------------------------------------

namespace {

// Columns count from 1, as on the screen; a line shorter than the column is filled with blanks
// (the screen's tabTo).
void tabTo(std::string& line, std::size_t column) {
  padTo(line, column - 1);
}

// A number item: the number text and one blank.
void numberItem(std::string& line, float value) {
  const NumberText number = formatSingle(value);
  line.append(number.data(), number.size());
  line += ' ';
}

// An item at a column, as a print statement places it.
void textAt(std::string& line, std::size_t column, std::string_view text) {
  tabTo(line, column);
  line += text;
}

void numberAt(std::string& line, std::size_t column, float value) {
  tabTo(line, column);
  numberItem(line, value);
}

// The heading in the program's GB2312 bytes: one byte per column.
std::string heading(const DiodeResult& result) {
  std::string line;
  textAt(line, 10, texts::rxLabelText);
  numberAt(line, 18, result.rx.heading);
  line += texts::mhzText;
  textAt(line, 43, texts::txLabelText);
  numberAt(line, 50, result.tx.heading);
  line += texts::spacedMhzText;
  return line;
}

std::string row(int bit, const DiodeResult& result) {
  const auto bitOf = [bit](std::uint16_t pattern) {
    return static_cast<float>(pattern >> (bit - 1) & 1U);
  };
  std::string line;
  numberAt(line, 15, static_cast<float>(bit));
  textAt(line, 19, texts::equalsText);
  numberAt(line, 23, bitOf(result.rx.pattern));
  numberAt(line, 47, static_cast<float>(bit));
  textAt(line, 51, texts::equalsText);
  numberAt(line, 54, bitOf(result.tx.pattern));
  trimRight(line);
  return line;
}

std::string positionsOrNone(std::uint16_t pattern) {
  const std::string positions = diodePositions(pattern);
  return positions.empty() ? "none" : positions;
}

}  // namespace

std::string resultTable(const DiodeResult& result, LocaleText& localeText) {
  std::string table = localeText.fromGb2312(heading(result)) + '\n';
  for (int bit = 15; bit >= 1; --bit) table += row(bit, result) + '\n';
  table += "Diodes: RX " + positionsOrNone(result.rx.pattern) + "; TX " +
           positionsOrNone(result.tx.pattern) + '\n';
  return table;
}

}  // namespace dmcal::workbench
