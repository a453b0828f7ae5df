#include "workbench/chirp_list.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include "text/utf8.h"
#include "workbench/channel_text.h"
#include "workbench/locale_text.h"

namespace dmcal::workbench {

// ---- CSV records ----------------------------------------------------------------------------

bool CsvRecord::split(std::string_view record) {
  text_.clear();
  fields_.clear();
  std::size_t at = 0;
  for (;;) {
    const auto start = static_cast<std::uint32_t>(text_.size());
    if (at < record.size() && record[at] == '"') {
      for (++at;; ++at) {
        if (at == record.size()) return false;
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
    if (comma == record.size()) return true;
    at = comma + 1;
  }
}

std::string_view CsvRecord::field(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= fields_.size()) return {};
  const auto [offset, length] = fields_[static_cast<std::size_t>(index)];
  return std::string_view(text_).substr(offset, length);
}

bool CsvRecord::allEmpty() const {
  return text_.find_first_not_of(" \t") == std::string::npos;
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

std::string_view trimmed(std::string_view text) {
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

// ---- Offsets --------------------------------------------------------------------------------

namespace {

// Frequency plus or minus Offset is worked out on the decimal texts, so that the TX frequency is
// the one a user would have typed (146.96 - 0.6 is 146.36, not a float's neighbour of it).
// Nine decimals in MHz reach millihertz.
constexpr int kDecimals = 9;

// A decimal number (sign, digits, a point, digits) as a whole number of 10^-9 MHz; nothing for
// any other text, more than nine nonzero decimals, or a magnitude past 9.2E9 MHz.
std::optional<std::int64_t> nanoUnits(std::string_view text) {
  text = trimmed(text);
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  int decimals = -1;  // none before the point
  bool digits = false;
  for (const char c : text) {
    if (c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    digits = true;
    if (decimals == kDecimals) {
      if (c != '0') return std::nullopt;
      continue;
    }
    if (value > (kMax - 9) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
    if (decimals >= 0) ++decimals;
  }
  if (!digits) return std::nullopt;
  for (int i = decimals < 0 ? 0 : decimals; i < kDecimals; ++i) {
    if (value > kMax / 10) return std::nullopt;
    value *= 10;
  }
  return negative ? -value : value;
}

// The shortest text of a number of 10^-9 MHz: "146.36", "-0.5".
std::string nanoText(std::int64_t units) {
  const std::uint64_t magnitude =
      units < 0 ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
  std::string text = units < 0 ? "-" : "";
  text += std::to_string(magnitude / 1000000000U);
  std::string fraction = std::to_string(1000000000U + magnitude % 1000000000U).substr(1);
  fraction.erase(fraction.find_last_not_of('0') + 1);
  if (!fraction.empty()) text += '.' + fraction;
  return text;
}

// "Offset '0,6': ", the start of a message about a field.
std::string named(std::string_view column, std::string_view text) {
  std::string message(column);
  message += " '";
  appendPrintable(message, text);
  return message += "': ";
}

}  // namespace

// ---- Rows -----------------------------------------------------------------------------------

bool ChirpReader::take(std::string_view line, ChirpRow& row) {
  row.extras = {};
  row.skipped = false;
  std::string_view record = line;
  if (!pending_.empty()) {
    pending_ += '\n';
    pending_ += line;
    record = pending_;
  }
  const bool complete = record_.split(record);
  if (record.size() > maxRecord_) {
    pending_.clear();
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

void ChirpReader::channelOf(ChirpRow& row) {
  const auto column = [this](ChirpColumn c) { return record_.field(header_.index[c]); };
  RowExtras& extras = row.extras;
  extras.location = trimmed(column(kLocation));
  extras.label = trimmed(column(kName));
  extras.utf8 = true;
  // A column the file lacks, or a field left empty (a row shorter than the header), gets the
  // plain channel's value.
  for (std::size_t i = 0; i < kCarriedColumns; ++i) {
    const std::string_view value = record_.field(header_.index[kOffset + 1 + i]);
    carried_[i] = value.empty() ? kColumns[kOffset + 1 + i].fallback : value;
  }
  extras.carried = carried_;

  const std::string_view frequency = column(kFrequency), offset = column(kOffset);
  const std::string_view duplex = trimmed(column(kDuplex));
  // Simplex: TX is the Frequency too, whose fault is reported once, as RX's.
  std::string_view tx = readFrequency(frequency).error == nullptr ? frequency : "0";
  if (duplex == "+" || duplex == "-") {
    // A bad Frequency is reported as RX, by channelFrom.
    if (readFrequency(frequency).error == nullptr) {
      row.input = {};
      if (const Reading reading = readFrequency(offset); reading.error != nullptr) {
        row.input.errors = {named("Offset", offset) + reading.error};
        return;
      }
      const auto from = nanoUnits(frequency), by = nanoUnits(offset);
      if (!from || !by) {
        row.input.errors = {"Frequency '" + printable(frequency) + "' and " +
                            named("Offset", offset) +
                            "+ and - take decimal numbers (146.96 and 0.6)"};
        return;
      }
      tx = tx_ = nanoText(duplex == "+" ? *from + *by : *from - *by);
    }
  } else if (sameName(duplex, "split")) {
    tx = offset;
  } else if (sameName(duplex, "off")) {
    extras.txOff = true;
    tx = "0";  // computed for no warning, and not written
  } else if (!duplex.empty()) {
    row.input = {};
    row.input.errors = {named("Duplex", duplex) + "not empty, +, -, split or off"};
    return;
  }
  row.input = channelFrom(frequency, tx);
  if (extras.txOff && row.input.errors.empty()) {
    std::string warning;
    if (!extras.location.empty()) warning = "location " + printable(extras.location) + ": ";
    row.input.warnings.push_back(warning +
                                 "Duplex off: the channel does not transmit, no TX pattern");
  }
}

// ---- Writing --------------------------------------------------------------------------------

namespace {

void appendSeparated(std::string& line, std::string_view field) {
  line += ',';
  appendCsvField(line, field);
}

// MHz with six decimals, as the software writes them. Whole micro-MHz are exact integers far
// past any frequency; a huge value goes through printf.
constexpr double kExactLimit = 1e12;

void appendMegahertz(std::string& line, double megahertz) {
  char text[64];
  if (std::fabs(megahertz) < kExactLimit) {
    const long long micro = std::llround(megahertz * 1e6);
    const unsigned long long magnitude = static_cast<unsigned long long>(std::llabs(micro));
    std::snprintf(text, sizeof text, "%s%llu.%06llu", micro < 0 ? "-" : "", magnitude / 1000000,
                  magnitude % 1000000);
  } else {
    std::snprintf(text, sizeof text, "%.6f", megahertz);
  }
  line += ',';
  line += text;
}

// The text itself, or in `scratch` with each byte that is not UTF-8 made U+FFFD: the file is
// UTF-8 whatever the label was.
std::string_view validUtf8(std::string_view text, std::string& scratch) {
  const auto validAt = [text](std::size_t i) {
    const int length = utf8SequenceLength(static_cast<std::uint8_t>(text[i]));
    if (length == 1 ||
        (length > 1 && decodeUtf8(text.substr(i, static_cast<std::size_t>(length))))) {
      return static_cast<std::size_t>(length);
    }
    return std::size_t{0};
  };
  std::size_t i = 0;
  for (std::size_t length; i < text.size() && (length = validAt(i)) > 0;) i += length;
  if (i == text.size()) return text;
  scratch.assign(text.substr(0, i));
  while (i < text.size()) {
    const std::size_t length = validAt(i);
    scratch += length > 0 ? text.substr(i, length) : "\xEF\xBF\xBD";
    i += length > 0 ? length : 1;
  }
  return scratch;
}

}  // namespace

void appendChirpRow(std::string& line, const DiodeResult& result, const RowExtras& extras,
                    long number) {
  line.clear();
  if (extras.location.empty()) {
    line += std::to_string(number);
  } else {
    appendCsvField(line, extras.location);
  }
  std::string scratch;
  appendSeparated(line, validUtf8(extras.label, scratch));
  const double rx = screenValue(result.rx.heading);
  appendMegahertz(line, rx);
  if (extras.txOff) {
    line += ",off,0.000000";
  } else {
    const double tx = screenValue(result.tx.heading);
    const bool same = std::fabs(rx) < kExactLimit && std::fabs(tx) < kExactLimit
                          ? std::llround(rx * 1e6) == std::llround(tx * 1e6)
                          : rx == tx;
    line += same ? "," : tx > rx ? ",+" : ",-";
    appendMegahertz(line, std::fabs(tx - rx));
  }
  for (std::size_t i = 0; i < kCarriedColumns; ++i) {
    appendSeparated(line, extras.carried.empty() ? kColumns[kOffset + 1 + i].fallback
                                                 : validUtf8(extras.carried[i], scratch));
  }
}

}  // namespace dmcal::workbench
