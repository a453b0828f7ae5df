// Channel lists in the CSV form that radio-programming software exports: the header row that
// names the columns, records split into fields (quoted fields, a quoted line end), each row
// mapped to a channel by its Frequency, Duplex and Offset, and channels written back as rows
// such software loads. The files are UTF-8 whatever the locale.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/diode_arithmetic.h"
#include "workbench/channel_writer.h"
#include "workbench/frequency.h"

namespace dmcal::workbench {

// ---- CSV records ----------------------------------------------------------------------------

// One record's fields with the quotes taken off ("a ""b""" is a "b"). Bytes after a closing
// quote are kept, as spreadsheets read them.
class CsvRecord {
 public:
  // False when the record ends inside a quoted field: it goes on on the next line.
  bool split(std::string_view record);
  std::size_t size() const { return fields_.size(); }
  // The field at `index`; empty for a column the record does not reach.
  std::string_view field(int index) const;
  bool allEmpty() const;

 private:
  std::string text_;  // the fields' bytes, one after the other
  std::vector<std::pair<std::uint32_t, std::uint32_t>> fields_;  // offset and length in text_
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
      : header_(chirpHeaderOf(header)), maxRecord_(maxRecord) {}

  bool knowsFrequency() const { return header_.has(kFrequency); }
  // Takes one line; false while the record goes on (the line is kept until it ends).
  bool take(std::string_view line, ChirpRow& row);
  // The list ended inside a quoted field.
  bool unfinished() const { return !pending_.empty(); }

 private:
  void channelOf(ChirpRow& row);

  ChirpHeader header_;
  std::size_t maxRecord_;
  std::string pending_;  // a record's lines so far, while a quoted field is open
  CsvRecord record_;
  std::string tx_;  // a TX frequency worked out from the Offset
  std::array<std::string_view, kCarriedColumns> carried_{};
};

// ---- Writing --------------------------------------------------------------------------------

// One row for a channel (without its line end). `number` is the Location when the channel has
// none of its own.
void appendChirpRow(std::string& line, const DiodeResult& result, const RowExtras& extras,
                    long number);

}  // namespace dmcal::workbench
