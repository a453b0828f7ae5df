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

struct ChannelLayout {
  Format format = Format::table;
  bool labels = false;  // a label column or member
  bool array = true;    // json: an array of objects, or the one object
  bool header = true;   // table and csv: the row of column names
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
  virtual void begin() = 0;
  virtual void write(const ChannelInput& channel, std::string_view label) = 0;
  virtual void end() = 0;
};

// Each row is one write, so that a terminal shows it as soon as it is made. Labels are shown in
// the locale's character set, and converted to UTF-8 in JSON.
class ChannelWriter : public ChannelRows {
 public:
  ChannelWriter(Sink& out, ChannelLayout layout, LocaleText& localeText);
  void begin() override;  // the header row, or the opening of the JSON array
  void write(const DiodeResult& result, std::string_view label = {});
  void write(const ChannelInput& channel, std::string_view label) override {
    write(channel.result, label);
  }
  void end() override;

 private:
  void writeTableRow(const DiodeResult& result, std::string_view label);
  void writeBitsRow(const DiodeResult& result);
  void writeCsvRow(const DiodeResult& result, std::string_view label);
  void writeJson(const DiodeResult& result, std::string_view label);

  Sink& out_;
  ChannelLayout layout_;
  LocaleText& localeText_;
  JsonRecords records_;
  std::string line_;  // reused for every row
};

// A label as a CSV field: shown as in the table, quoted when it holds a comma or a quote.
void appendCsvLabel(std::string& line, std::string_view label, LocaleText& localeText);

// The pair form's table: the heading and the fifteen rows as the result screen lays them out,
// then the diode positions of both codes.
std::string resultTable(const DiodeResult& result, LocaleText& localeText);

}  // namespace dmcal::workbench
