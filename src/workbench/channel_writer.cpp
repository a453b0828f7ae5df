/*
 * Turns computed channels into text, as list rows in each output format or as the result screen's
 * table for one pair. The list writer expects one begin, then a write per channel, then end: the
 * JSON separators and the closing bracket depend on what has already gone out. Its rows are built
 * in one reused buffer, which is cleared first and handed to the sink in a single write. The
 * pair's table shares none of this state; its lines are placed by column and returned as one
 * string.
 */
#include "workbench/channel_writer.h"

#include "calc/texts.h"
#include "console/numtext/number_text.h"
#include "workbench/channel_text.h"
#include "workbench/chirp_list.h"

namespace dmcal::workbench {

// ---- JSON records ---------------------------------------------------------------------------

void JsonRecords::before(std::string& line) {
  // The line break goes before a record and not after it, because only the next record shows that
  // a comma is needed. The last record is therefore never followed by a comma, which JSON forbids.
  if (array_) line += first_ ? "\n" : ",\n";
  first_ = false;
}

void JsonRecords::after(std::string& line) const {
  if (!array_) line += '\n';
}

// An array without records closes right behind its bracket, as "[]". After a record the line is
// still open, so the line break comes first.
std::string_view JsonRecords::closing() const {
  if (!array_) return {};
  return first_ ? "]\n" : "\n]\n";
}

// ---- Channels in every format ---------------------------------------------------------------

namespace {

constexpr std::string_view kCsvHeader =
    "rx_mhz,tx_mhz,rx_code,tx_code,rx_bits,tx_bits,rx_diodes,tx_diodes";
// A number such as "-1.234567e-05" fills 13 bytes, so 14 leaves at least one blank before the next
// column.
constexpr std::size_t kNumberColumn = 14;  // the longest number text is 13 bytes
constexpr std::size_t kLocationWidth = 6;

}  // namespace

// The label is converted straight into the line and the converted bytes are then examined, since
// they, not the input, decide on quoting. Only a label that needs quotes is copied out, cut off
// the line and appended again as a quoted field.
void appendCsvLabel(std::string& line, std::string_view label, LocaleText& localeText, bool utf8) {
  const std::size_t start = line.size();
  utf8 ? localeText.appendShownFromUtf8(line, label) : localeText.appendShown(line, label);
  bool quoted = false;
  for (std::size_t i = start; i < line.size() && !quoted; ++i) {
    quoted = line[i] == ',' || line[i] == '"';
  }
  if (!quoted) return;
  const std::string shown = line.substr(start);
  line.resize(start);
  appendCsvField(line, shown);
}

// The sink and the locale text are kept by reference and must outlive the writer. The JSON record
// state takes its format and array setting here, once.
ChannelWriter::ChannelWriter(Sink& out, ChannelLayout layout, LocaleText& localeText)
    : out_(out), layout_(layout), localeText_(localeText), records_(layout.format, layout.array) {}

void ChannelWriter::begin() {
  switch (layout_.format) {
    case Format::table:
      if (!layout_.header) return;
      line_ = "RX MHz";
      padTo(line_, kNumberColumn);
      line_ += "TX MHz";
      padTo(line_, 2 * kNumberColumn);
      // The second title starts 16 columns after the first, matching fifteen bits and the blank
      // between the patterns.
      line_ += "RX bits 15..1   TX bits 15..1";
      if (layout_.locations) line_ += "   loc";  // kLocationWidth with the label's blanks
      if (layout_.labels) line_ += "   label";
      out_.write(line_ += '\n');
      return;
    case Format::csv:
      if (!layout_.header) return;
      line_ = kCsvHeader;
      if (layout_.locations) line_ += ",location";
      out_.write(line_ += layout_.labels ? ",label\n" : "\n");
      return;
    case Format::chirp:
      line_.clear();
      appendChirpHeader(line_, file_, utf8Text_);
      out_.write(line_ += '\n');
      return;
    case Format::json:
    case Format::jsonl:
      // The opening is empty for jsonl and for a single object, and then nothing is written.
      if (!records_.opening().empty()) out_.write(records_.opening());
      return;
    case Format::bits:
      return;
  }
}

void ChannelWriter::write(const DiodeResult& result, const RowExtras& extras) {
  // Counted before the row is written, so the first channel is number 1. CHIRP rows use this
  // number as their location when the channel brings none.
  ++rows_;
  switch (layout_.format) {
    case Format::table:
      return writeTableRow(result, extras);
    case Format::bits:
      return writeBitsRow(result, extras);
    case Format::csv:
      return writeCsvRow(result, extras);
    case Format::json:
    case Format::jsonl:
      return writeJson(result, extras);
    case Format::chirp:
      line_.clear();
      appendChirpRow(line_, result, extras, rows_, textOf(extras));
      return out_.write(line_ += '\n');
  }
}

void ChannelWriter::writeComment(std::string_view row) {
  if (layout_.format != Format::chirp) return;
  line_.clear();
  utf8Text_.appendUtf8(line_, row);
  out_.write(line_ += '\n');
}

// Needs no switch on the format: the closing is empty except for a JSON array.
void ChannelWriter::end() {
  const std::string_view closing = records_.closing();
  if (!closing.empty()) out_.write(closing);
}

LocaleText& ChannelWriter::textOf(const RowExtras& extras) {
  return extras.utf8 ? utf8Text_ : localeText_;
}

void ChannelWriter::appendShown(std::string& line, std::string_view text, const RowExtras& extras) {
  extras.utf8 ? localeText_.appendShownFromUtf8(line, text) : localeText_.appendShown(line, text);
}

void ChannelWriter::writeTableRow(const DiodeResult& result, const RowExtras& extras) {
  line_.clear();
  appendNumber(line_, result.rx.heading);
  padTo(line_, kNumberColumn);
  if (extras.txOff) {
    line_ += "off";
  } else {
    appendNumber(line_, result.tx.heading);
  }
  padTo(line_, 2 * kNumberColumn);
  appendBits(line_, result.rx.pattern);
  line_ += ' ';
  if (extras.txOff) {
    // Blanks stand in for the missing TX bits so that the location and label stay in their
    // columns; if neither follows, the trim at the end removes them.
    line_.append(15, ' ');
  } else {
    appendBits(line_, result.tx.pattern);
  }
  if (layout_.locations) {
    line_ += "   ";
    const std::size_t start = line_.size();
    appendShown(line_, extras.location, extras);
    padTo(line_, start + kLocationWidth);
  }
  if (layout_.labels) {
    // With locations, the padding of that field has already made the gap.
    if (!layout_.locations) line_ += "   ";
    appendShown(line_, extras.label, extras);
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

// A channel that does not transmit has empty TX fields.
void ChannelWriter::writeCsvRow(const DiodeResult& result, const RowExtras& extras) {
  const bool tx = !extras.txOff;
  line_.clear();
  appendNumber(line_, result.rx.heading);
  line_ += ',';
  if (tx) appendNumber(line_, result.tx.heading);
  appendCode(line_ += ',', result.rx.code);
  line_ += ',';
  if (tx) appendCode(line_, result.tx.code);
  appendBits(line_ += ',', result.rx.pattern);
  line_ += ',';
  if (tx) appendBits(line_, result.tx.pattern);
  // The positions are separated by blanks ("15 12 11"), so the list stays one CSV field without
  // quotes.
  appendPositions(line_ += ',', diodeBits(result.rx.pattern));
  line_ += ',';
  if (tx) appendPositions(line_, diodeBits(result.tx.pattern));
  if (layout_.locations) appendCsvLabel(line_ += ',', extras.location, localeText_, extras.utf8);
  if (layout_.labels) appendCsvLabel(line_ += ',', extras.label, localeText_, extras.utf8);
  out_.write(line_ += '\n');
}

// A channel that does not transmit has null for every TX member.
void ChannelWriter::writeJson(const DiodeResult& result, const RowExtras& extras) {
  line_.clear();
  // Must come before the JsonObject, whose constructor writes the opening brace at once.
  records_.before(line_);
  JsonObject record(line_);
  // Writes the key in either case, so that records keep the same members. The caller appends a
  // value only when it gets a pointer back; for a channel that does not transmit, null is already
  // written.
  const auto tx = [&](std::string_view key) -> std::string* {
    std::string& value = record.member(key);
    if (!extras.txOff) return &value;
    value += "null";
    return nullptr;
  };
  appendNumber(record.member("rx_mhz"), result.rx.heading);
  if (std::string* value = tx("tx_mhz")) appendNumber(*value, result.tx.heading);
  appendCode(record.member("rx_code"), result.rx.code);
  if (std::string* value = tx("tx_code")) appendCode(*value, result.tx.code);
  appendJsonBits(record.member("rx_bits"), result.rx.pattern);
  if (std::string* value = tx("tx_bits")) appendJsonBits(*value, result.tx.pattern);
  appendJsonPositions(record.member("rx_diodes"), diodeBits(result.rx.pattern));
  if (std::string* value = tx("tx_diodes")) {
    appendJsonPositions(*value, diodeBits(result.tx.pattern));
  }
  if (layout_.locations) textOf(extras).appendJson(record.member("location"), extras.location);
  if (layout_.labels) textOf(extras).appendJson(record.member("label"), extras.label);
  record.end();
  records_.after(line_);
  out_.write(line_);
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

// `bit` runs from 1 to 15, with bit 1 the lowest: bit 15 is read by shifting the pattern right by
// 14. The value becomes a float because number items are formatted as Singles.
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
  // The last number item leaves a blank behind it.
  trimRight(line);
  return line;
}

// A pattern with all fifteen bits set has no 0 bit and so no diode; the word keeps the line from
// showing an empty list.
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
