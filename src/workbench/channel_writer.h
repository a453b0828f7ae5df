// The writers of channels: the rows of a list and the channels of a decoded pattern in any
// format, the one channel of a pair, and the pair's table as the result screen lays it out.
#pragma once

#include <string>
#include <string_view>

#include "calc/diode_arithmetic.h"
#include "workbench/frequency.h"
#include "workbench/locale_text.h"
#include "workbench/options.h"
#include "workbench/streams.h"

namespace dmcal::workbench {

class ChirpReader;

struct ChannelLayout {
  Format format = Format::table;
  bool labels = false;     // a label column or member
  bool array = true;       // json: an array of objects, or the one object
  bool header = true;      // table and csv: the row of column names
  bool locations = false;  // a location column or member (lists of memory channels)
};

// What a list row carries beside its channel.
struct RowExtras {
  std::string_view label;
  std::string_view location;
  bool txOff = false;  // the channel does not transmit: no TX pattern is written
  // -f chirp: the CHIRP row the channel was read from, whose columns after Offset (Tone,
  // rToneFreq, ...) are carried; null: the values of a plain channel.
  const ChirpReader* source = nullptr;
  bool utf8 = false;  // the label and location are UTF-8 whatever the locale (a CHIRP file's)
};

// JSON records one after another: in an array, one record a line (json), or one object a line
// (jsonl, and the one object of a single channel).
class JsonRecords {
 public:
  JsonRecords(Format format, bool array) : array_(format == Format::json && array) {}
  std::string_view opening() const { return array_ ? "[" : ""; }
  // What stands before and after a record.
  void before(std::string& line);
  void after(std::string& line) const;
  std::string_view closing() const;

 private:
  bool array_;
  bool first_ = true;
};

// Where a list's channels go, one after another: a writer of text, or a picture's sheet.
class ChannelRows {
 public:
  virtual ~ChannelRows() = default;
  // Called before begin() for a list whose rows have locations (a CHIRP file).
  virtual void addLocations() {}
  // Called before begin() for a CHIRP file, whose columns -f chirp writes back.
  virtual void addChirpFile(const ChirpReader& /*file*/) {}
  // Whether the rows are written as CHIRP's: the `#` rows are kept, and a frequency is rounded
  // to six decimals (the caller warns of it).
  virtual bool writesChirp() const { return false; }
  // A CHIRP file's `#` row (its record's lines joined by LF), in place: those before the header
  // come before begin(). Only -f chirp writes it.
  virtual void writeComment(std::string_view /*row*/) {}
  virtual void begin() = 0;
  virtual void write(const ChannelInput& channel, std::string_view label) = 0;
  // A row with its location and whether it transmits; by default only its label is kept.
  virtual void writeRow(const ChannelInput& channel, const RowExtras& extras) {
    write(channel, extras.label);
  }
  virtual void end() = 0;
  // Where the rows go has failed: the list stops at once.
  virtual bool failed() const { return false; }
};

// Each row is one write, so that a terminal shows it as soon as it is made. Labels are shown in
// the locale's character set, and converted to UTF-8 in JSON.
class ChannelWriter : public ChannelRows {
 public:
  ChannelWriter(Sink& out, ChannelLayout layout, LocaleText& localeText);
  void addLocations() override { layout_.locations = true; }
  void addChirpFile(const ChirpReader& file) override { file_ = &file; }
  bool writesChirp() const override { return layout_.format == Format::chirp; }
  void writeComment(std::string_view row) override;
  void begin() override;  // the header row, or the opening of the JSON array
  void write(const DiodeResult& result, std::string_view label = {}) {
    write(result, RowExtras{label, {}, false, nullptr});
  }
  void write(const DiodeResult& result, const RowExtras& extras);
  void write(const ChannelInput& channel, std::string_view label) override {
    write(channel.result, label);
  }
  void writeRow(const ChannelInput& channel, const RowExtras& extras) override {
    write(channel.result, extras);
  }
  void end() override;
  bool failed() const override { return out_.failed(); }

 private:
  // The reader of a row's text for JSON and -f chirp (in UTF-8 both), and the row's text shown
  // in the locale's character set for the table and CSV.
  LocaleText& textOf(const RowExtras& extras);
  void appendShown(std::string& line, std::string_view text, const RowExtras& extras);
  void writeTableRow(const DiodeResult& result, const RowExtras& extras);
  void writeBitsRow(const DiodeResult& result, const RowExtras& extras);
  void writeCsvRow(const DiodeResult& result, const RowExtras& extras);
  void writeJson(const DiodeResult& result, const RowExtras& extras);

  Sink& out_;
  ChannelLayout layout_;
  LocaleText& localeText_;
  LocaleText utf8Text_{TerminalCharset{}};  // a CHIRP file's text
  JsonRecords records_;
  const ChirpReader* file_ = nullptr;  // -f chirp of a CHIRP file: its columns
  long rows_ = 0;
  std::string line_;  // reused for every row
};

// A label as a CSV field: shown as in the table, quoted when it holds a comma or a quote.
// `utf8`: the label is a CHIRP file's, in UTF-8 whatever the locale.
void appendCsvLabel(std::string& line, std::string_view label, LocaleText& localeText,
                    bool utf8 = false);

// The pair form's table: the heading and the fifteen rows as the result screen lays them out,
// then the diode positions of both codes.
std::string resultTable(const DiodeResult& result, LocaleText& localeText);

}  // namespace dmcal::workbench
