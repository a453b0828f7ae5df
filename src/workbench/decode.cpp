/*
 * Turns 15-digit patterns into numbers and numbers into channel frequencies. The table is written
 * to the sink directly, a line per side, while other formats send the frequency texts through
 * channelFrom to a ChannelWriter, whose rows go between begin and end.
 */
#include "workbench/decode.h"

#include "workbench/channel_input.h"
#include "workbench/channel_text.h"
#include "workbench/channel_writer.h"
#include "workbench/frequency.h"

namespace dmcal::workbench {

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
    // Doubling moves the pattern to bits 15 to 1 of the code, and step fills bit 0: TX pattern
    // 011100011100000 is 14560, so codes 29120 and 29121 give 145.6 and 145.605.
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

}  // namespace dmcal::workbench
