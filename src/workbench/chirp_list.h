// Channel lists in the CSV form that radio-programming software exports: the header row that
// names the columns, records split into fields (quoted fields, a quoted line end), each row
// mapped to a channel by its Frequency, Duplex and Offset, and channels written back as rows
// such software loads: a file's own rows with every column they had, `#` rows in place. The
// files are UTF-8 whatever the locale.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/diode_arithmetic.h"
#include "workbench/channel_writer.h"
#include "workbench/frequency.h"
#include "workbench/locale_text.h"

namespace dmcal::workbench {

// ---- CSV records ----------------------------------------------------------------------------

// One record's fields with the quotes taken off ("a ""b""" is a "b"). Bytes after a closing
// quote are kept, as spreadsheets read them.
class CsvRecord {
 public:
  static constexpr std::size_t kAll = SIZE_MAX;

  CsvRecord() = default;
  CsvRecord(const CsvRecord&) = delete;  // its fields may point into its own text
  CsvRecord& operator=(const CsvRecord&) = delete;

  // False when the record ends inside a quoted field: it goes on on the next line. Fields
  // without quotes are views of `record`, which must outlive their use. A record without
  // quotes is split into its `leading` first fields only; the others are split when asked for.
  bool split(std::string_view record, std::size_t leading = kAll);
  std::size_t size() const;
  // The field at `index`; empty for a column the record does not reach.
  std::string_view field(int index) const;
  bool allEmpty() const;

 private:
  bool splitQuoted(std::string_view record);
  void splitRest() const;

  std::string_view bytes_;  // the record, or text_ once quotes are taken off
  std::string text_;        // the fields' bytes, one after the other
  // Offset and length in bytes_ of the fields split so far, and the offset of the first byte
  // not split yet (npos: none left). A later field is split from there, once.
  mutable std::vector<std::pair<std::uint32_t, std::uint32_t>> fields_;
  mutable std::size_t rest_ = std::string_view::npos;
};

// ---- Columns --------------------------------------------------------------------------------

// The columns that are written back, in the order written; the first five give the channel.
enum ChirpColumn : unsigned char { kLocation, kName, kFrequency, kDuplex, kOffset };
inline constexpr std::size_t kChirpColumns = 17;

// The header row -f chirp writes (without a byte-order mark, as the software itself writes).
extern const std::string_view kChirpHeader;

// Where each column stands in a file's records (-1: the file has no such column).
struct ChirpHeader {
  std::array<int, kChirpColumns> index{};
  bool has(ChirpColumn column) const { return index[column] >= 0; }
};

ChirpHeader chirpHeaderOf(const CsvRecord& record);

// Whether a list's first line is such a header: it names a Location and a Frequency column.
bool isChirpHeaderLine(std::string_view line);

// Whether a line before the header is a row the software skips and keeps: its first field
// starts with `#`.
bool isChirpCommentLine(std::string_view line);

// The UTF-8 byte-order marks taken off the front of `line`.
std::string_view withoutByteOrderMark(std::string_view line);

// ---- Rows -----------------------------------------------------------------------------------

struct ChirpRow {
  ChannelInput input;  // error set: a bad line
  RowExtras extras;
  bool skipped = false;  // a row of empty fields, as spreadsheets write them
  // A row whose first field starts with `#`: no channel, its record (lines joined by LF) carried
  // as it is. Valid until the next take().
  std::optional<std::string_view> comment;
  std::vector<std::string> roundings;  // what -f chirp rounds to six decimals, as warnings
};

// The rows of one file after its header. A quoted field may hold a line end, so a record can
// take several lines; a record longer than `maxRecord` bytes is refused.
class ChirpReader {
 public:
  ChirpReader(const CsvRecord& header, std::size_t maxRecord);

  bool knowsFrequency() const { return header_.has(kFrequency); }
  // Takes one line; false while the record goes on (the line is kept until it ends).
  bool take(std::string_view line, ChirpRow& row);
  // The list ended inside a quoted field.
  bool unfinished() const { return !pending_.empty(); }
  // Drops the record that was going on (its next line cannot be read).
  void abandon() { pending_.clear(); }

  // The columns -f chirp writes: the file's own, in its order, then those of the five that give
  // the channel (Location to Offset) that it lacks.
  std::size_t columns() const { return written_.size(); }
  // The name written for a column: a known one as the software names it, any other as given.
  std::string_view columnName(std::size_t column) const;
  // Which of the known columns a written column is (-1: one the program does not know).
  int columnKind(std::size_t column) const { return written_[column].kind; }
  // Where a known column is written.
  std::size_t columnOf(ChirpColumn column) const { return at_[column]; }
  // How many columns the file's header names (the first of those written).
  std::size_t headerColumns() const { return own_; }
  // The last row's fields, as read, and its value of a known column (empty: none).
  std::size_t fields() const { return record_.size(); }
  std::string_view field(std::size_t index) const { return record_.field(static_cast<int>(index)); }
  std::string_view value(ChirpColumn column) const;

 private:
  struct Written {
    std::string name;  // as the file names it
    int kind = -1;     // a ChirpColumn, or -1
  };

  void channelOf(ChirpRow& row);

  ChirpHeader header_;
  std::vector<Written> written_;
  std::array<std::size_t, kChirpColumns> at_{};
  std::size_t own_ = 0;
  std::size_t maxRecord_;
  std::size_t leading_ = 0;  // the fields a channel is read from lie among these
  std::string pending_;      // a record's lines so far, while a quoted field is open
  bool skipping_ = false;    // inside a record refused as too long, up to its closing quote
  CsvRecord record_;
  std::array<char, 32> tx_{};  // a TX frequency worked out from the Offset
  std::string comment_;        // the last `#` row
};

// ---- Writing --------------------------------------------------------------------------------

// The header row (without its line end): a file's own columns (`file`, its names in UTF-8 from
// `localeText`'s character set), or the columns of a plain channel.
void appendChirpHeader(std::string& line, const ChirpReader* file, LocaleText& localeText);

// One row for a channel (without its line end), its text in UTF-8 from `localeText`'s
// character set. `number` is the Location when the channel has none of its own. Frequency and
// Offset are the decimals read, rounded to six decimals (1 Hz) where they have more.
void appendChirpRow(std::string& line, const DiodeResult& result, const RowExtras& extras,
                    long number, LocaleText& localeText);

// The warning of that rounding for the frequency or offset `text` (its message name `name`)
// whose decimal is `value`, if it has more than six decimals.
void addChirpRounding(std::vector<std::string>& warnings, std::string_view name,
                      std::string_view text, const std::optional<ExactMegahertz>& value);
// Those of a channel of its own, read from two texts named as its messages name them.
void addChirpRoundings(std::vector<std::string>& warnings, const DiodeResult& result,
                       std::string_view rxName, std::string_view rxText, std::string_view txName,
                       std::string_view txText);

}  // namespace dmcal::workbench
