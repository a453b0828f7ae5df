/*
 * Decodes 15-digit diode patterns into the frequencies they select, and writes the diode work that
 * turns one channel pair into another. Decoding goes from text to a bit pattern, then to frequency
 * texts that run through channelFrom like typed ones. For a change, workOf() compares two patterns
 * as bit masks, which feed the counts, the csv rows and the json. ChangeWriter needs begin(), then
 * write() for each change, then end(); its own formats build a whole change in text_ and send it
 * in one write, while chirp goes through rows_.
 */
#include "workbench/board_forms.h"

#include <bit>
#include <string>
#include <tuple>

#include "workbench/channel_text.h"
#include "workbench/channel_writer.h"
#include "workbench/frequency.h"

namespace dmcal::workbench {

// ---- Decoding -------------------------------------------------------------------------------

std::optional<std::uint16_t> patternNamed(std::string_view bits) {
  // With the length fixed at 15, the shifts below cannot push a digit out of the 16-bit result.
  if (bits.size() != 15) return std::nullopt;
  std::uint16_t pattern = 0;
  for (char c : bits) {
    if (c != '0' && c != '1') return std::nullopt;
    // The first digit ends up as bit 15 (value 0x4000) and the last as bit 1 (value 1), so
    // "000000000000110" gives 6.
    pattern = static_cast<std::uint16_t>(pattern << 1 | (c == '1'));
  }
  return pattern;
}

std::vector<std::string> patternErrors(std::string_view rxBits, std::string_view txBits) {
  std::vector<std::string> errors;
  // Both patterns are checked even when the first is bad, so one run can report both, RX first.
  for (const auto& [name, bits] : {std::pair{"RX", rxBits}, {"TX", txBits}}) {
    if (!patternNamed(bits)) {
      errors.push_back(std::string(name) + " pattern '" + printable(bits) +
                       "': not 15 binary digits");
    }
  }
  return errors;
}

namespace {

// The pattern lacks the code's lowest bit, so it is doubled and the step supplies that bit:
// pattern 6 stands for codes 12 (step 0) and 13 (step 1). The 64-bit type is what stepFrequency is
// given, with no narrowing on the way.
std::string stepOf(std::uint16_t pattern, Side side, int step) {
  return stepFrequency(std::int64_t{pattern} * 2 + step, side);
}

}  // namespace

// RX and TX use the same step within a channel: element 0 has both at step 0, element 1 both at
// step 1.
std::array<ChannelInput, 2> decodedChannels(std::uint16_t rxPattern, std::uint16_t txPattern) {
  return {channelFrom(stepOf(rxPattern, Side::rx, 0), stepOf(txPattern, Side::tx, 0)),
          channelFrom(stepOf(rxPattern, Side::rx, 1), stepOf(txPattern, Side::tx, 1))};
}

std::string decodedTable(std::uint16_t rxPattern, std::uint16_t txPattern) {
  std::string text;
  for (const auto& [side, pattern] : {std::pair{Side::rx, rxPattern}, {Side::tx, txPattern}}) {
    text += std::string(sideName(side)) + ' ' + bitsText(pattern) + ": " +
            stepOf(pattern, side, 0) + " MHz or " + stepOf(pattern, side, 1) + " MHz\n";
  }
  return text;
}

// ---- Changing -------------------------------------------------------------------------------

namespace {

constexpr int kPositions = 15;

// One side's work: the positions that get a diode (1 to 0) and lose one (0 to 1), as bits.
struct Work {
  // In both masks the lowest bit is position 1, so the value 4 means position 3.
  std::uint16_t fit;
  std::uint16_t remove;
  int fitCount() const { return std::popcount(fit); }
  int removeCount() const { return std::popcount(remove); }
  // A position cannot be in both masks, since one needs a 1 in the old pattern and the other a 0,
  // so what is left of the 15 is unchanged. This relies on bit 16 being the same in both patterns.
  int keepCount() const { return kPositions - fitCount() - removeCount(); }
};

// Going from pattern 6 (110) to 3 (011), fit is 6 & ~3 = 4, position 3, and remove is ~6 & 3 = 1,
// position 1; the other 13 positions are kept.
Work workOf(const DiodeSide& from, const DiodeSide& to) {
  return {static_cast<std::uint16_t>(from.pattern & ~to.pattern),
          static_cast<std::uint16_t>(~from.pattern & to.pattern)};
}

const char* action(const DiodeSide& from, const DiodeSide& to, int bit) {
  // Masked and compared with 0: GCC 12 at -O2 gets `open == wanted` wrong when each is written
  // as a shift and a mask in one declaration.
  const unsigned position = 1U << (bit - 1);
  const bool open = (from.pattern & position) != 0;
  const bool wanted = (to.pattern & position) != 0;
  if (open == wanted) return open ? "keep open" : "keep the diode";
  return open ? "fit a diode" : "remove the diode";
}

std::string positions(std::uint16_t bits) {
  std::string text;
  appendPositions(text, bits);
  return text;
}

// An empty mask gets no brackets. The change from pattern 6 to 3 reads "RX: fit 1 (3), remove 1
// (1), keep 13".
std::string counts(const char* side, const Work& work) {
  const auto listed = [](std::uint16_t bits) {
    return bits == 0 ? std::string() : " (" + positions(bits) + ")";
  };
  return std::string(side) + ": fit " + std::to_string(work.fitCount()) + listed(work.fit) +
         ", remove " + std::to_string(work.removeCount()) + listed(work.remove) + ", keep " +
         std::to_string(work.keepCount()) + '\n';
}

std::string sideChange(const DiodeSide& from, const DiodeSide& to) {
  return numberText(from.heading) + " -> " + numberText(to.heading) + " MHz";
}

// The line break is left out because begin() may still add the label column. The order of the
// names must match the order in which appendCsvSide() appends its fields.
constexpr std::string_view kCsvHeader =
    "side,from_mhz,to_mhz,from_code,to_code,from_bits,to_bits,fit,remove,fit_count,remove_count,"
    "keep_count";

// Each `line += ','` yields the line itself, so the comma is in place before the helper appends
// the field. The line is left open for writeCsv() to add the label and the line break.
void appendCsvSide(std::string& line, const char* side, const DiodeSide& from,
                   const DiodeSide& to) {
  const Work work = workOf(from, to);
  line += side;
  appendNumber(line += ',', from.heading);
  appendNumber(line += ',', to.heading);
  appendCode(line += ',', from.code);
  appendCode(line += ',', to.code);
  appendBits(line += ',', from.pattern);
  appendBits(line += ',', to.pattern);
  appendPositions(line += ',', work.fit);
  appendPositions(line += ',', work.remove);
  line.append(",").append(std::to_string(work.fitCount()));
  line.append(",").append(std::to_string(work.removeCount()));
  line.append(",").append(std::to_string(work.keepCount()));
}

void appendSideJson(std::string& out, const DiodeSide& from, const DiodeSide& to) {
  const Work work = workOf(from, to);
  JsonObject side(out);
  // member() writes the key and returns the output string, so each value has to be appended before
  // the next member() call.
  appendNumber(side.member("from_mhz"), from.heading);
  appendNumber(side.member("to_mhz"), to.heading);
  appendCode(side.member("from_code"), from.code);
  appendCode(side.member("to_code"), to.code);
  appendJsonBits(side.member("from_bits"), from.pattern);
  appendJsonBits(side.member("to_bits"), to.pattern);
  appendJsonPositions(side.member("fit"), work.fit);
  appendJsonPositions(side.member("remove"), work.remove);
  side.member("fit_count") += std::to_string(work.fitCount());
  side.member("remove_count") += std::to_string(work.removeCount());
  side.member("keep_count") += std::to_string(work.keepCount());
  side.end();
}

}  // namespace

// rows_ gets a fixed chirp layout of its own, so the caller's header and label settings do not
// reach it.
ChangeWriter::ChangeWriter(Sink& out, ChannelLayout layout, LocaleText& localeText)
    : out_(out),
      layout_(layout),
      localeText_(localeText),
      records_(layout.format, layout.array),
      rows_(out, {Format::chirp, true, true, true, false}, localeText) {}

void ChangeWriter::begin() {
  if (layout_.format == Format::chirp) {
    rows_.begin();
  } else if (layout_.format == Format::csv && layout_.header) {
    // text_ serves as scratch space here; the write methods clear it before they use it.
    text_ = kCsvHeader;
    out_.write(text_ += layout_.labels ? ",label\n" : "\n");
  } else if (!records_.opening().empty()) {
    out_.write(records_.opening());
  }
}

void ChangeWriter::write(const DiodeResult& from, const DiodeResult& to, std::string_view label) {
  switch (layout_.format) {
    case Format::table:
      return writeTable(from, to, label);
    case Format::csv:
      return writeCsv(from, to, label);
    case Format::json:
    case Format::jsonl:
      return writeJson(from, to, label);
    case Format::chirp: {
      // The two channels as rows a programming tool loads, named for where they stand (after
      // the line's label).
      const std::string prefix = label.empty() ? "" : std::string(label) + ' ';
      // The label "7" gives rows named "7 old" and "7 new"; without a label they are "old" and
      // "new".
      rows_.write(from, prefix + "old");
      return rows_.write(to, prefix + "new");
    }
    case Format::bits:
      return;  // refused by the options
  }
}

void ChangeWriter::end() {
  if (layout_.format == Format::chirp) return rows_.end();
  const std::string_view closing = records_.closing();
  if (!closing.empty()) out_.write(closing);
}

// One block per change, a blank line between blocks: the frequencies (and the label), the
// fifteen positions, the counts.
void ChangeWriter::writeTable(const DiodeResult& from, const DiodeResult& to,
                              std::string_view label) {
  text_.clear();
  // The blank line goes in front of every block but the first, so none trails after the last.
  if (!first_) text_ += '\n';
  first_ = false;
  text_.append("RX ").append(sideChange(from.rx, to.rx));
  text_.append(", TX ").append(sideChange(from.tx, to.tx));
  if (layout_.labels && !label.empty()) localeText_.appendShown(text_ += "   ", label);
  text_ += '\n';
  if (layout_.header) text_ += "bit  RX                TX\n";
  for (int bit = 15; bit >= 1; --bit) {
    // One more blank before a one-digit number keeps the numbers right-aligned in three columns,
    // under "bit".
    std::string line(bit < 10 ? 2 : 1, ' ');
    line.append(std::to_string(bit)).append("  ").append(action(from.rx, to.rx, bit));
    // The number and its blanks take 5 columns and the longest action, "remove the diode", 16, so
    // 21 at most; padding to 23 leaves a gap and puts the TX action under its heading.
    padTo(line, 23);
    text_ += line + action(from.tx, to.tx, bit) + '\n';
  }
  text_ += counts("RX", workOf(from.rx, to.rx)) + counts("TX", workOf(from.tx, to.tx));
  out_.write(text_);
}

void ChangeWriter::writeCsv(const DiodeResult& from, const DiodeResult& to,
                            std::string_view label) {
  text_.clear();
  // The tuples hold pointers, so the sides are not copied. Both rows carry the same label, which
  // lets a reader pair them up again.
  for (const auto& [side, a, b] : {std::tuple{"RX", &from.rx, &to.rx}, {"TX", &from.tx, &to.tx}}) {
    appendCsvSide(text_, side, *a, *b);
    if (layout_.labels) appendCsvLabel(text_ += ',', label, localeText_);
    text_ += '\n';
  }
  out_.write(text_);
}

void ChangeWriter::writeJson(const DiodeResult& from, const DiodeResult& to,
                             std::string_view label) {
  text_.clear();
  // records_ adds what belongs before and after a record into the same buffer, so the record and
  // its surroundings leave in one write.
  records_.before(text_);
  JsonObject change(text_);
  appendSideJson(change.member("rx"), from.rx, to.rx);
  appendSideJson(change.member("tx"), from.tx, to.tx);
  // With labels on, an empty label still gets its member, as it gets its csv column, so the
  // records keep the same keys; the table leaves an empty label out.
  if (layout_.labels) localeText_.appendJson(change.member("label"), label);
  change.end();
  records_.after(text_);
  out_.write(text_);
}

}  // namespace dmcal::workbench
