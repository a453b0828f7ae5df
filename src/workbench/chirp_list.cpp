#include "workbench/chirp_list.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "console/numtext/float_text.h"
#include "workbench/channel_text.h"
#include "workbench/decimal_megahertz.h"
#include "workbench/locale_text.h"

namespace dmcal::workbench {

// ---- CSV records ----------------------------------------------------------------------------

bool CsvRecord::split(std::string_view record, std::size_t leading) {
  fields_.clear();
  rest_ = std::string_view::npos;
  if (record.find('"') != std::string_view::npos) return splitQuoted(record);
  // The common case: no quotes, so the fields are the bytes between the commas.
  bytes_ = record;
  rest_ = 0;
  while (rest_ != std::string_view::npos && fields_.size() < leading) splitRest();
  return true;
}

// The next field of a record without quotes. Fields are short: a byte loop beats a call.
void CsvRecord::splitRest() const {
  std::size_t end = rest_;
  while (end < bytes_.size() && bytes_[end] != ',') ++end;
  fields_.emplace_back(static_cast<std::uint32_t>(rest_), static_cast<std::uint32_t>(end - rest_));
  rest_ = end < bytes_.size() ? end + 1 : std::string_view::npos;
}

std::size_t CsvRecord::size() const {
  while (rest_ != std::string_view::npos) splitRest();
  return fields_.size();
}

bool CsvRecord::splitQuoted(std::string_view record) {
  text_.clear();
  bytes_ = {};
  std::size_t at = 0;
  for (;;) {
    const auto start = static_cast<std::uint32_t>(text_.size());
    if (at < record.size() && record[at] == '"') {
      for (++at;; ++at) {
        if (at == record.size()) {
          fields_.clear();  // an unfinished record has no fields yet
          return false;
        }
        if (record[at] != '"') {
          text_ += record[at];
        } else if (at + 1 < record.size() && record[at + 1] == '"') {
          text_ += '"';
          ++at;
        } else {
          ++at;
          break;
        }
      }
    }
    const std::size_t comma = std::min(record.find(',', at), record.size());
    text_.append(record.substr(at, comma - at));
    fields_.emplace_back(start, static_cast<std::uint32_t>(text_.size()) - start);
    if (comma == record.size()) break;
    at = comma + 1;
  }
  bytes_ = text_;
  return true;
}

std::string_view CsvRecord::field(int index) const {
  if (index < 0) return {};
  const auto wanted = static_cast<std::size_t>(index);
  while (wanted >= fields_.size() && rest_ != std::string_view::npos) splitRest();
  if (wanted >= fields_.size()) return {};
  const auto [offset, length] = fields_[wanted];
  return bytes_.substr(offset, length);
}

bool CsvRecord::allEmpty() const {
  for (const auto& [offset, length] : fields_) {
    if (bytes_.substr(offset, length).find_first_not_of(" \t") != std::string_view::npos) {
      return false;
    }
  }
  // What is not split yet has no quotes: its commas only separate fields.
  return rest_ == std::string_view::npos ||
         bytes_.find_first_not_of(", \t", rest_) == std::string_view::npos;
}

// ---- Columns --------------------------------------------------------------------------------

namespace {

struct ColumnSpec {
  std::string_view name;
  std::string_view fallback;  // written when the channel has no value of its own
};

// The values are those of a plain FM channel with no tone.
constexpr std::array<ColumnSpec, kChirpColumns> kColumns = {{{"Location", ""},
                                                             {"Name", ""},
                                                             {"Frequency", ""},
                                                             {"Duplex", ""},
                                                             {"Offset", ""},
                                                             {"Tone", ""},
                                                             {"rToneFreq", "88.5"},
                                                             {"cToneFreq", "88.5"},
                                                             {"DtcsCode", "023"},
                                                             {"DtcsPolarity", "NN"},
                                                             {"Mode", "FM"},
                                                             {"TStep", "5.00"},
                                                             {"Skip", ""},
                                                             {"Comment", ""},
                                                             {"URCALL", ""},
                                                             {"RPT1CALL", ""},
                                                             {"RPT2CALL", ""}}};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
  if (text.empty() || (!isBlank(text.front()) && !isBlank(text.back()))) return text;
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Spreadsheets keep the names as typed; ASCII case is not worth a refusal.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

const std::string_view kChirpHeader =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,Mode,"
    "TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL\n";

// A file saved twice may have two.
std::string_view withoutByteOrderMark(std::string_view line) {
  while (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
  return line;
}

ChirpHeader chirpHeaderOf(const CsvRecord& record) {
  ChirpHeader header;
  header.index.fill(-1);
  for (std::size_t i = record.size(); i-- > 0;) {  // backwards: the first of two names wins
    const std::string_view name = trimmed(record.field(static_cast<int>(i)));
    for (std::size_t column = 0; column < kChirpColumns; ++column) {
      if (sameName(name, kColumns[column].name)) header.index[column] = static_cast<int>(i);
    }
  }
  return header;
}

bool isChirpCommentLine(std::string_view line) {
  line = withoutByteOrderMark(line);
  if (line.starts_with('#')) return true;
  CsvRecord record;
  // A quote that is not closed on the line: its first byte decides.
  if (!record.split(line, 1)) return line.starts_with("\"#");
  return record.field(0).starts_with('#');
}

bool isChirpHeaderLine(std::string_view line) {
  CsvRecord record;
  if (!record.split(withoutByteOrderMark(line))) return false;
  const ChirpHeader header = chirpHeaderOf(record);
  return header.has(kLocation) && header.has(kFrequency);
}

// ---- Rows -----------------------------------------------------------------------------------

ChirpReader::ChirpReader(const CsvRecord& header, std::size_t maxRecord)
    : header_(chirpHeaderOf(header)), maxRecord_(maxRecord) {
  for (std::size_t column = kLocation; column <= kOffset; ++column) {
    leading_ = std::max(leading_, static_cast<std::size_t>(header_.index[column] + 1));
  }
  at_.fill(SIZE_MAX);
  for (std::size_t i = 0; i < header.size(); ++i) {
    written_.push_back({std::string(header.field(static_cast<int>(i))), -1});
  }
  own_ = written_.size();
  for (std::size_t column = 0; column < kChirpColumns; ++column) {
    if (header_.has(static_cast<ChirpColumn>(column))) {
      at_[column] = static_cast<std::size_t>(header_.index[column]);
    } else if (column <= kOffset) {
      at_[column] = written_.size();
      written_.push_back({std::string(kColumns[column].name), -1});
    } else {
      continue;
    }
    written_[at_[column]].kind = static_cast<int>(column);
  }
}

std::string_view ChirpReader::columnName(std::size_t column) const {
  const Written& written = written_[column];
  return written.kind < 0 ? std::string_view(written.name) : kColumns[written.kind].name;
}

std::string_view ChirpReader::value(ChirpColumn column) const {
  return record_.field(header_.index[column]);
}

bool ChirpReader::take(std::string_view line, ChirpRow& row) {
  row.extras = {};
  row.roundings.clear();
  row.skipped = false;
  row.comment.reset();
  if (skipping_) {
    // The rest of a record too long to keep: its open quote closes on the line whose quotes
    // come out odd (a doubled quote counts twice).
    if (std::count(line.begin(), line.end(), '"') % 2 == 1) skipping_ = false;
    row.input = {};
    row.skipped = true;
    return true;
  }
  std::string_view record = line;
  if (!pending_.empty()) {
    pending_ += '\n';
    pending_ += line;
    record = pending_;
  }
  const bool complete = record_.split(record, leading_);
  if (record.size() > maxRecord_) {
    pending_.clear();
    skipping_ = !complete;  // the lines up to its end belong to it, not to new rows
    row.input = {};
    row.input.errors = {"record longer than " + std::to_string(maxRecord_) +
                        " bytes (a quoted field that is never closed?)"};
    return true;
  }
  if (!complete) {
    if (pending_.empty()) pending_.assign(line);
    return false;
  }
  if (record_.field(0).starts_with('#')) {
    comment_.assign(record);
    row.input = {};
    row.comment = comment_;
  }
  pending_.clear();
  if (row.comment) return true;
  if (record_.allEmpty()) {
    row.input = {};
    row.skipped = true;
    return true;
  }
  channelOf(row);
  return true;
}

void ChirpReader::channelOf(ChirpRow& row) {
  const auto column = [this](ChirpColumn c) { return record_.field(header_.index[c]); };
  RowExtras& extras = row.extras;
  extras.location = trimmed(column(kLocation));
  extras.label = trimmed(column(kName));
  extras.utf8 = true;
  extras.source = this;

  const std::string_view frequency = column(kFrequency), offset = column(kOffset);
  const std::string_view duplex = trimmed(column(kDuplex));
  std::string_view tx = frequency;  // simplex
  if (duplex == "+" || duplex == "-") {
    const auto from = nanoMegahertz(frequency), by = nanoMegahertz(offset);
    if (from && by) {
      tx = nanoMegahertzText(duplex == "+" ? *from + *by : *from - *by, tx_);
    } else {
      // An exponent, or a magnitude past 4E9 MHz: worked out in binary, which is near enough
      // for such frequencies. Bad fields are reported both, RX first.
      const Reading rx = readFrequency(frequency), by = readFrequency(offset);
      if (rx.error != nullptr || by.error != nullptr) {
        row.input = {};
        if (rx.error != nullptr) row.input.errors.push_back(fieldNamed("RX", frequency) + rx.error);
        if (by.error != nullptr)
          row.input.errors.push_back(fieldNamed("Offset", offset) + by.error);
        return;
      }
      const double sum = duplex == "+" ? double{rx.value} + by.value : double{rx.value} - by.value;
      const int length = std::snprintf(tx_.data(), tx_.size(), "%.9g", sum);
      tx = std::string_view(tx_.data(), static_cast<std::size_t>(length));
    }
  } else if (sameName(duplex, "split")) {
    tx = offset;
  } else if (sameName(duplex, "off")) {
    extras.txOff = true;
    tx = "0";  // computed for no warning, and not written
  } else if (!duplex.empty()) {
    row.input = {};
    row.input.errors = {fieldNamed("Duplex", duplex) + "not empty, +, -, split or off"};
    return;
  }
  row.input = channelFrom(frequency, tx);
  // Simplex: TX is the Frequency itself, whose fault is reported once, as RX's.
  if (tx.data() == frequency.data() && row.input.errors.size() == 2) row.input.errors.pop_back();
  row.roundings.clear();
  addChirpRounding(row.roundings, "RX", frequency, row.input.result.rx.shown);
  if (tx.data() == offset.data()) {
    addChirpRounding(row.roundings, "TX", offset, row.input.result.tx.shown);
  } else {
    addChirpRounding(row.roundings, "Offset", offset, exactMegahertz(offset));
  }
  if (extras.txOff && row.input.errors.empty()) {
    std::string warning;
    if (!extras.location.empty()) warning = "location " + printable(extras.location) + ": ";
    row.input.warnings.push_back(warning + "Duplex off, no TX pattern");
  }
}

// ---- Writing --------------------------------------------------------------------------------

namespace {

constexpr std::size_t kWrittenDecimals = 6;

// What the software holds of a frequency: whole 10^-6 MHz (1 Hz), six decimals written.
struct Micro {
  std::int64_t value = 0;
  bool rounded = false;  // the decimal had more
};

// Halves away from zero, on the decimal itself.
Micro microOf(const ExactMegahertz& frequency) {
  const std::int64_t magnitude = frequency.nano < 0 ? -frequency.nano : frequency.nano;
  const std::int64_t rest = magnitude % 1000;
  const std::int64_t micro = magnitude / 1000 + (rest >= 500 ? 1 : 0);
  return {frequency.negative ? -micro : micro, rest != 0 || frequency.beyond};
}

void appendMicro(std::string& line, std::int64_t micro) {
  if (micro < 0) line += '-';
  const auto magnitude = static_cast<std::uint64_t>(micro < 0 ? -micro : micro);
  line += std::to_string(magnitude / 1'000'000);
  line += '.';
  line.append(std::to_string(1'000'000 + magnitude % 1'000'000), 1);
}

// Past 4E9 MHz no decimal is kept: the shortest text that reads back as the same Single, with
// six decimals at least, as the software writes them.
void appendSingle(std::string& line, float megahertz) {
  std::array<char, 64> text;
  const char* end = numtext::floatToChars(text.data(), text.data() + text.size(), megahertz,
                                          std::chars_format::fixed);
  const std::string_view number(text.data(), static_cast<std::size_t>(end - text.data()));
  line += number;
  const std::size_t point = number.find('.');
  const std::size_t decimals = point == std::string_view::npos ? 0 : number.size() - point - 1;
  if (point == std::string_view::npos) line += '.';
  if (decimals < kWrittenDecimals) line.append(kWrittenDecimals - decimals, '0');
}

void appendFrequency(std::string& line, const DiodeSide& side) {
  if (side.shown) return appendMicro(line, microOf(*side.shown).value);
  appendSingle(line, side.heading);
}

// TX less RX, each to 1 Hz, so that Frequency plus Offset loads TX back as its own rounding;
// nothing past the decimals.
std::optional<std::int64_t> txLessRx(const DiodeResult& result) {
  if (!result.rx.shown || !result.tx.shown) return std::nullopt;
  return microOf(*result.tx.shown).value - microOf(*result.rx.shown).value;
}

// A field of text: in UTF-8, quoted where it needs it.
void appendText(std::string& line, std::string_view text, LocaleText& localeText,
                std::string& scratch) {
  scratch.clear();
  localeText.appendUtf8(scratch, text);
  appendCsvField(line, scratch);
}

void appendLocation(std::string& line, const RowExtras& extras, long number, LocaleText& localeText,
                    std::string& scratch) {
  if (extras.location.empty()) {
    line += std::to_string(number);
  } else {
    appendText(line, extras.location, localeText, scratch);
  }
}

// A channel of its own: the columns of the header row -f chirp writes, the ones after Offset
// those of a plain FM channel.
void appendPlainRow(std::string& line, const DiodeResult& result, const RowExtras& extras,
                    long number, LocaleText& localeText) {
  std::string scratch;
  appendLocation(line, extras, number, localeText, scratch);
  appendText(line += ',', extras.label, localeText, scratch);
  appendFrequency(line += ',', result.rx);
  if (extras.txOff) {
    line += ",off,0.000000";
  } else if (const std::optional<std::int64_t> difference = txLessRx(result)) {
    line += *difference == 0 ? "," : *difference > 0 ? ",+" : ",-";
    appendMicro(line += ',', *difference < 0 ? -*difference : *difference);
  } else {
    // Past what the decimals reach, a difference could lose TX: split keeps it.
    line += ",split,";
    appendFrequency(line, result.tx);
  }
  for (std::size_t column = kOffset + 1; column < kChirpColumns; ++column) {
    line += ',';
    line += kColumns[column].fallback;
  }
}

std::string_view duplexWritten(std::string_view duplex, const RowExtras& extras) {
  if (extras.txOff) return "off";
  duplex = trimmed(duplex);
  return duplex == "+" || duplex == "-" ? duplex : duplex.empty() ? "" : "split";
}

// The Offset of a file's row: the decimal read, to 1 Hz; TX itself for split; for + and - one
// that is no decimal (&H1) as the distance between RX and TX, or as given where they have no
// decimals either; 0 for a channel without one.
void appendOffset(std::string& line, std::string_view duplex, std::string_view offset,
                  const DiodeResult& result, LocaleText& localeText, std::string& scratch) {
  if (duplex == "split") return appendFrequency(line, result.tx);
  if (const std::optional<ExactMegahertz> exact = exactMegahertz(offset)) {
    return appendMicro(line, microOf(*exact).value);
  }
  if (duplex.empty() || duplex == "off") {
    line += "0.000000";
  } else if (const std::optional<std::int64_t> distance = txLessRx(result)) {
    appendMicro(line, *distance < 0 ? -*distance : *distance);
  } else {
    appendText(line, offset, localeText, scratch);
  }
}

// A row of a file: each of its fields where it stood, the ones the channel is computed from
// written as computed, and the columns it lacked after the file's own.
void appendFileRow(std::string& line, const DiodeResult& result, const RowExtras& extras,
                   long number, LocaleText& localeText) {
  const ChirpReader& file = *extras.source;
  const std::size_t own = file.headerColumns(), added = file.columns() - own;
  // The fields past the header's columns come after the columns added.
  const auto fieldAt = [&](std::size_t column) -> std::optional<std::size_t> {
    if (column < own) return column;
    if (column >= file.columns()) return column - added;
    return std::nullopt;
  };
  std::size_t end = file.fields() > own ? file.fields() + added : file.fields();
  for (const ChirpColumn column : {kLocation, kFrequency, kDuplex, kOffset}) {
    end = std::max(end, file.columnOf(column) + 1);
  }
  const std::string_view duplex = duplexWritten(file.value(kDuplex), extras);
  std::string scratch;
  for (std::size_t column = 0; column < end; ++column) {
    if (column > 0) line += ',';
    const int kind = column < file.columns() ? file.columnKind(column) : -1;
    const std::optional<std::size_t> field = fieldAt(column);
    switch (kind) {
      case kLocation:
        appendLocation(line, extras, number, localeText, scratch);
        continue;
      case kFrequency:
        appendFrequency(line, result.rx);
        continue;
      case kDuplex:
        line += duplex;
        continue;
      case kOffset:
        appendOffset(line, duplex, file.value(kOffset), result, localeText, scratch);
        continue;
      default:
        if (field && *field < file.fields()) {
          appendText(line, file.field(*field), localeText, scratch);
        } else if (kind >= 0) {
          line += kColumns[static_cast<std::size_t>(kind)].fallback;
        }
    }
  }
}

}  // namespace

void appendChirpHeader(std::string& line, const ChirpReader* file, LocaleText& localeText) {
  if (file == nullptr) {
    line += kChirpHeader;
    line.pop_back();  // its line end
    return;
  }
  std::string scratch;
  for (std::size_t column = 0; column < file->columns(); ++column) {
    if (column > 0) line += ',';
    appendText(line, file->columnName(column), localeText, scratch);
  }
}

void appendChirpRow(std::string& line, const DiodeResult& result, const RowExtras& extras,
                    long number, LocaleText& localeText) {
  line.clear();
  if (extras.source == nullptr) return appendPlainRow(line, result, extras, number, localeText);
  appendFileRow(line, result, extras, number, localeText);
}

void addChirpRounding(std::vector<std::string>& warnings, std::string_view name,
                      std::string_view text, const std::optional<ExactMegahertz>& value) {
  if (!value) return;
  const Micro micro = microOf(*value);
  if (!micro.rounded) return;
  std::string warning = fieldNamed(name, text) + "more than six decimals, written as ";
  appendMicro(warning, micro.value);
  warnings.push_back(warning + " (CHIRP holds no more)");
}

void addChirpRoundings(std::vector<std::string>& warnings, const DiodeResult& result,
                       std::string_view rxName, std::string_view rxText, std::string_view txName,
                       std::string_view txText) {
  addChirpRounding(warnings, rxName, rxText, result.rx.shown);
  addChirpRounding(warnings, txName, txText, result.tx.shown);
}

}  // namespace dmcal::workbench
