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

std::string_view withoutByteOrderMark(std::string_view line) {
  if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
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

bool isChirpHeaderLine(std::string_view line) {
  CsvRecord record;
  if (!record.split(withoutByteOrderMark(line))) return false;
  const ChirpHeader header = chirpHeaderOf(record);
  return header.has(kLocation) && header.has(kFrequency);
}

// ---- Rows -----------------------------------------------------------------------------------

bool ChirpReader::take(std::string_view line, ChirpRow& row) {
  row.extras = {};
  row.skipped = false;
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
  pending_.clear();
  if (record_.allEmpty()) {
    row.input = {};
    row.skipped = true;
    return true;
  }
  channelOf(row);
  return true;
}

std::string_view ChirpReader::carried(std::size_t carried) const {
  const std::size_t column = kOffset + 1 + carried;
  const std::string_view value = record_.field(header_.index[column]);
  return value.empty() ? kColumns[column].fallback : value;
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
  if (extras.txOff && row.input.errors.empty()) {
    std::string warning;
    if (!extras.location.empty()) warning = "location " + printable(extras.location) + ": ";
    row.input.warnings.push_back(warning + "Duplex off, no TX pattern");
  }
}

// ---- Writing --------------------------------------------------------------------------------

namespace {

void appendSeparated(std::string& line, std::string_view field) {
  line += ',';
  appendCsvField(line, field);
}

// Frequencies are written with six decimals at least, as the software writes them, from the
// shortest text that reads back as the same Single: 146.94 is 146.940000, not the float's
// 146.940002, and a frequency that needs more decimals keeps them.
std::string_view shortestText(float megahertz, std::array<char, 64>& text) {
  const char* end = numtext::floatToChars(text.data(), text.data() + text.size(), megahertz,
                                          std::chars_format::fixed);
  return std::string_view(text.data(), static_cast<std::size_t>(end - text.data()));
}

void appendMegahertz(std::string& line, std::string_view number) {
  constexpr std::size_t kWritten = 6;
  line += ',';
  line += number;
  const std::size_t point = number.find('.');
  const std::size_t decimals = point == std::string_view::npos ? 0 : number.size() - point - 1;
  if (point == std::string_view::npos) line += '.';
  if (decimals < kWritten) line.append(kWritten - decimals, '0');
}

// A field of text: in UTF-8, quoted where it needs it.
void appendText(std::string& line, std::string_view text, LocaleText& localeText,
                std::string& scratch) {
  scratch.clear();
  localeText.appendUtf8(scratch, text);
  appendCsvField(line, scratch);
}

// The columns after Offset: the CHIRP row's own, or a plain channel's.
void appendCarried(std::string& line, const RowExtras& extras, LocaleText& localeText) {
  std::string scratch;
  for (std::size_t i = 0; i < kCarriedColumns; ++i) {
    if (extras.source == nullptr) {
      appendSeparated(line, kColumns[kOffset + 1 + i].fallback);
    } else {
      appendText(line += ',', extras.source->carried(i), localeText, scratch);
    }
  }
}

}  // namespace

void appendChirpRow(std::string& line, const DiodeResult& result, const RowExtras& extras,
                    long number, LocaleText& localeText) {
  line.clear();
  std::string scratch;
  if (extras.location.empty()) {
    line += std::to_string(number);
  } else {
    appendText(line, extras.location, localeText, scratch);
  }
  appendText(line += ',', extras.label, localeText, scratch);
  std::array<char, 64> rxText, txText;
  const std::string_view rx = shortestText(result.rx.heading, rxText);
  appendMegahertz(line, rx);
  if (extras.txOff) {
    line += ",off,0.000000";
    return appendCarried(line, extras, localeText);
  }
  const std::string_view tx = shortestText(result.tx.heading, txText);
  const auto from = nanoMegahertz(rx), to = nanoMegahertz(tx);
  if (from && to) {
    const std::int64_t difference = *to - *from;
    line += difference == 0 ? "," : difference > 0 ? ",+" : ",-";
    std::array<char, 32> offset;
    appendMegahertz(line, nanoMegahertzText(difference < 0 ? -difference : difference, offset));
  } else {
    // Past what the decimal arithmetic reaches, a difference could lose TX: split keeps it.
    line += ",split";
    appendMegahertz(line, tx);
  }
  appendCarried(line, extras, localeText);
}

}  // namespace dmcal::workbench
