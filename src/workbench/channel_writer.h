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
  // Where the rows go has failed: the list stops at once.
  virtual bool failed() const { return false; }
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
  bool failed() const override { return out_.failed(); }

 private:
  void writeTableRow(const DiodeResult& result, std::string_view label);
  void writeBitsRow(const DiodeResult& result);
  void writeCsvRow(const DiodeResult& result, std::string_view label);
  void writeJson(const DiodeResult& result, std::string_view label);

  Sink& out_;
  ChannelLayout layout_;
  bool first_ = true;
  std::string line_;  // reused for every row
};

// The pair form's table: the heading and the fifteen rows as the result screen lays them out,
// then the diode positions of both codes.
std::string resultTable(const DiodeResult& result, LocaleText& localeText);

}  // namespace dmcal::workbench
