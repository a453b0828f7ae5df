// Channels one after another, in any format: the rows of a list, the two channels of a decoded
// pattern, the one channel of a pair (in every format but the table, which is the result
// screen's; see result_table.h).
#pragma once

#include <string>
#include <string_view>

#include "calc/diode_arithmetic.h"
#include "workbench/channel_input.h"
#include "workbench/format.h"
#include "workbench/sink.h"

namespace dmcal::workbench {

struct ChannelLayout {
  Format format = Format::table;
  bool labels = false;     // a label column or member
  bool jsonArray = true;   // JSON: an array of objects, or the one object
  bool utf8Labels = true;  // table: labels may keep their UTF-8 characters
};

// Where a list's channels go, one after another: a writer of text, or a picture's sheet.
class ChannelRows {
 public:
  virtual ~ChannelRows() = default;
  virtual void begin() = 0;
  virtual void write(const ChannelInput& channel, std::string_view label) = 0;
  virtual void end() = 0;
};

class ChannelWriter : public ChannelRows {
 public:
  ChannelWriter(Sink& out, ChannelLayout layout);
  void begin() override;  // the header row, or the opening of the JSON array
  void write(const DiodeResult& result, std::string_view label = {});
  void write(const ChannelInput& channel, std::string_view label) override {
    write(channel.result, label);
  }
  void end() override;

 private:
  void writeTableRow(const DiodeResult& result, std::string_view label);
  void writeCsvRow(const DiodeResult& result, std::string_view label);
  void writeJson(const DiodeResult& result, std::string_view label);

  Sink& out_;
  ChannelLayout layout_;
  bool first_ = true;
  std::string line_;  // reused for every row
};

// A CSV field, quoted when it holds a comma, a quote, CR or LF (quotes doubled).
void appendCsvField(std::string& line, std::string_view field);

}  // namespace dmcal::workbench
