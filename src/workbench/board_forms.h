// The forms that start from a board's diodes: decoding a pattern into the channels it selects,
// and the change that moves a board from one channel pair to another (keep each position as it
// is, fit a diode or remove one).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/diode_arithmetic.h"
#include "workbench/channel_writer.h"
#include "workbench/frequency.h"
#include "workbench/locale_text.h"
#include "workbench/options.h"
#include "workbench/streams.h"

namespace dmcal::workbench {

// Fifteen binary digits, bit 15 first.
std::optional<std::uint16_t> patternNamed(std::string_view bits);
// The messages for the patterns among the two that are not 15 binary digits.
std::vector<std::string> patternErrors(std::string_view rxBits, std::string_view txBits);

// The two channels a pair of patterns selects: the lower ones, then the ones 5 kHz above, each
// carried through the arithmetic. Bit 0 of the code (the lowest 5 kHz step) has no diode.
std::array<ChannelInput, 2> decodedChannels(std::uint16_t rxPattern, std::uint16_t txPattern);

// The decode form's table: each pattern with the two frequencies it selects.
std::string decodedTable(std::uint16_t rxPattern, std::uint16_t txPattern);

// Where a change list's changes go, one after another: a writer of text, or a picture's plan.
class ChangeRows {
 public:
  virtual ~ChangeRows() = default;
  virtual void begin() = 0;
  virtual void write(const ChannelInput& from, const ChannelInput& to, std::string_view label) = 0;
  virtual void end() = 0;
  // Where the changes go has failed: the list stops at once.
  virtual bool failed() const { return false; }
  // The changes are written as CHIRP rows.
  virtual bool writesChirp() const { return false; }
};

// The change from one channel pair to another, in table, csv, json or jsonl: one change, or one
// per line of a list (with its label).
class ChangeWriter : public ChangeRows {
 public:
  ChangeWriter(Sink& out, ChannelLayout layout, LocaleText& localeText);
  void begin() override;
  void write(const DiodeResult& from, const DiodeResult& to, std::string_view label = {});
  void write(const ChannelInput& from, const ChannelInput& to, std::string_view label) override {
    write(from.result, to.result, label);
  }
  void end() override;
  bool failed() const override { return out_.failed(); }
  // The channels are written as CHIRP rows, their frequencies to six decimals.
  bool writesChirp() const override { return layout_.format == Format::chirp; }

 private:
  void writeTable(const DiodeResult& from, const DiodeResult& to, std::string_view label);
  void writeCsv(const DiodeResult& from, const DiodeResult& to, std::string_view label);
  void writeJson(const DiodeResult& from, const DiodeResult& to, std::string_view label);

  Sink& out_;
  ChannelLayout layout_;
  LocaleText& localeText_;
  JsonRecords records_;
  ChannelWriter rows_;  // -f chirp: both channels as rows
  bool first_ = true;
  std::string text_;
};

}  // namespace dmcal::workbench
