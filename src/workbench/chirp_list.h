// Channel lists in the CSV form that radio-programming software exports: the header row that
// names the columns, records split into fields (quoted fields, a quoted line end), each row
// mapped to a channel by its Frequency, Duplex and Offset, and channels written back as rows
// such software loads. The files are UTF-8 whatever the locale.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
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
inline constexpr std::size_t kCarriedColumns = kChirpColumns - kOffset - 1;  // Tone to RPT2CALL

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

// A UTF-8 byte-order mark taken off the front of `line`.
std::string_view withoutByteOrderMark(std::string_view line);

// ---- Rows -----------------------------------------------------------------------------------

struct ChirpRow {
  ChannelInput input;  // error set: a bad line
  RowExtras extras;
  bool skipped = false;  // a row of empty fields, as spreadsheets write them
};

// The rows of one file after its header. A quoted field may hold a line end, so a record can
// take several lines; a record longer than `maxRecord` bytes is refused.
class ChirpReader {
 public:
  ChirpReader(const CsvRecord& header, std::size_t maxRecord)
      : header_(chirpHeaderOf(header)), maxRecord_(maxRecord) {
    for (std::size_t column = kLocation; column <= kOffset; ++column) {
      leading_ = std::max(leading_, static_cast<std::size_t>(header_.index[column] + 1));
    }
  }

  bool knowsFrequency() const { return header_.has(kFrequency); }
  // Takes one line; false while the record goes on (the line is kept until it ends).
  bool take(std::string_view line, ChirpRow& row);
  // The list ended inside a quoted field.
  bool unfinished() const { return !pending_.empty(); }
  // Drops the record that was going on (its next line cannot be read).
  void abandon() { pending_.clear(); }
  // The last row's value of the column after Offset numbered `carried` (0: Tone), or the plain
  // channel's value where the file has no such column or left it empty.
  std::string_view carried(std::size_t carried) const;

 private:
  void channelOf(ChirpRow& row);

  ChirpHeader header_;
  std::size_t maxRecord_;
  std::size_t leading_ = 0;  // the fields a channel is read from lie among these
  std::string pending_;      // a record's lines so far, while a quoted field is open
  bool skipping_ = false;    // inside a record refused as too long, up to its closing quote
  CsvRecord record_;
  std::array<char, 32> tx_{};  // a TX frequency worked out from the Offset
};

// ---- Writing --------------------------------------------------------------------------------

// One row for a channel (without its line end), its text in UTF-8 from `localeText`'s
// character set. `number` is the Location when the channel has none of its own.
void appendChirpRow(std::string& line, const DiodeResult& result, const RowExtras& extras,
                    long number, LocaleText& localeText);

}  // namespace dmcal::workbench
