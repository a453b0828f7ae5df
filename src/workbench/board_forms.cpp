#include "workbench/board_forms.h"

#include <bit>
#include <string>

#include "workbench/channel_text.h"
#include "workbench/channel_writer.h"
#include "workbench/frequency.h"

namespace dmcal::workbench {

// ---- Decoding -------------------------------------------------------------------------------

std::optional<std::uint16_t> patternNamed(std::string_view bits) {
  if (bits.size() != 15) return std::nullopt;
  std::uint16_t pattern = 0;
  for (char c : bits) {
    if (c != '0' && c != '1') return std::nullopt;
    pattern = static_cast<std::uint16_t>(pattern << 1 | (c == '1'));
  }
  return pattern;
}

void writeDecoded(std::uint16_t rxPattern, std::uint16_t txPattern, Format format, Sink& out) {
  const auto frequency = [](std::uint16_t pattern, Side side, int step) {
    return stepFrequency(std::int64_t{pattern} * 2 + step, side);
  };
  if (format == Format::table) {
    for (const auto& [side, pattern] : {std::pair{Side::rx, rxPattern}, {Side::tx, txPattern}}) {
      out.write(std::string(sideName(side)) + ' ' + bitsText(pattern) + ": " +
                frequency(pattern, side, 0) + " MHz or " + frequency(pattern, side, 1) + " MHz\n");
    }
    return;
  }
  // The lower channels, then the ones 5 kHz above, each carried through the arithmetic.
  ChannelWriter writer(out, {format, false, true, true});
  writer.begin();
  for (int step : {0, 1}) {
    writer.write(
        channelFrom(frequency(rxPattern, Side::rx, step), frequency(txPattern, Side::tx, step))
            .result);
  }
  writer.end();
}

// ---- Changing -------------------------------------------------------------------------------

namespace {

constexpr int kPositions = 15;

// One side's work: the positions that get a diode (1 to 0) and lose one (0 to 1), as bits.
struct Work {
  std::uint16_t fit;
  std::uint16_t remove;
  int fitCount() const { return std::popcount(fit); }
  int removeCount() const { return std::popcount(remove); }
  int keepCount() const { return kPositions - fitCount() - removeCount(); }
};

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

std::string counts(const char* side, const Work& work) {
  const auto listed = [](std::uint16_t bits) {
    return bits == 0 ? std::string() : " (" + positions(bits) + ")";
  };
  return std::string(side) + ": fit " + std::to_string(work.fitCount()) + listed(work.fit) +
         ", remove " + std::to_string(work.removeCount()) + listed(work.remove) + ", keep " +
         std::to_string(work.keepCount()) + '\n';
}

std::string table(const DiodeResult& from, const DiodeResult& to) {
  std::string text = "RX " + screenNumber(from.rx.heading) + " -> " + screenNumber(to.rx.heading) +
                     " MHz, TX " + screenNumber(from.tx.heading) + " -> " +
                     screenNumber(to.tx.heading) + " MHz\n";
  text += "bit  RX                TX\n";
  for (int bit = 15; bit >= 1; --bit) {
    std::string line(bit < 10 ? 2 : 1, ' ');
    line.append(std::to_string(bit)).append("  ").append(action(from.rx, to.rx, bit));
    padTo(line, 23);
    text += line + action(from.tx, to.tx, bit) + '\n';
  }
  return text + counts("RX", workOf(from.rx, to.rx)) + counts("TX", workOf(from.tx, to.tx));
}

constexpr std::string_view kCsvHeader =
    "side,from_mhz,to_mhz,from_code,to_code,from_bits,to_bits,fit,remove,fit_count,remove_count,"
    "keep_count\n";

std::string csvRow(const char* side, const DiodeSide& from, const DiodeSide& to) {
  const Work work = workOf(from, to);
  std::string line = side;
  for (const std::string& field :
       {dataNumber(screenValue(from.heading)), dataNumber(screenValue(to.heading)),
        dataNumber(from.code), dataNumber(to.code), bitsText(from.pattern), bitsText(to.pattern),
        positions(work.fit), positions(work.remove), std::to_string(work.fitCount()),
        std::to_string(work.removeCount()), std::to_string(work.keepCount())}) {
    line += ',' + field;
  }
  return line + '\n';
}

void appendSideJson(std::string& out, const DiodeSide& from, const DiodeSide& to) {
  const Work work = workOf(from, to);
  JsonObject side(out);
  appendJsonNumber(side.member("from_mhz"), screenValue(from.heading));
  appendJsonNumber(side.member("to_mhz"), screenValue(to.heading));
  appendJsonCode(side.member("from_code"), from.code);
  appendJsonCode(side.member("to_code"), to.code);
  appendJsonBits(side.member("from_bits"), from.pattern);
  appendJsonBits(side.member("to_bits"), to.pattern);
  appendJsonPositions(side.member("fit"), work.fit);
  appendJsonPositions(side.member("remove"), work.remove);
  side.member("fit_count") += std::to_string(work.fitCount());
  side.member("remove_count") += std::to_string(work.removeCount());
  side.member("keep_count") += std::to_string(work.keepCount());
  side.end();
}

std::string json(const DiodeResult& from, const DiodeResult& to) {
  std::string text;
  JsonObject change(text);
  appendSideJson(change.member("rx"), from.rx, to.rx);
  appendSideJson(change.member("tx"), from.tx, to.tx);
  change.end();
  return text += '\n';
}

}  // namespace

void writeChange(const DiodeResult& from, const DiodeResult& to, Format format, Sink& out) {
  switch (format) {
    case Format::table:
      return out.write(table(from, to));
    case Format::csv:
      out.write(kCsvHeader);
      out.write(csvRow("RX", from.rx, to.rx));
      return out.write(csvRow("TX", from.tx, to.tx));
    case Format::json:
      return out.write(json(from, to));
    case Format::chirp: {
      ChannelWriter writer(out, {format, true, true, true});
      writer.begin();
      writer.write(from, "old");
      writer.write(to, "new");
      return writer.end();
    }
    case Format::bits:
      return;  // refused by the options
  }
}

}  // namespace dmcal::workbench
