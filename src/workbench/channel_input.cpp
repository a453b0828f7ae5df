/*
 * Turns two frequency texts into a computed channel, or into the reason there is none. RX is read
 * before TX and the first failure ends the work, so error holds one message; warnings are gathered
 * once the arithmetic has succeeded.
 */
#include "workbench/channel_input.h"

#include "workbench/frequency.h"
#include "workbench/shown_text.h"

namespace dmcal::workbench {
namespace {

// Gives the start of a message, such as "RX '145.6': ", for the reason to follow.
std::string named(std::string_view name, std::string_view text) {
  std::string message(name);
  message += " '";
  appendShown(message, text, true);
  return message += "': ";
}

}  // namespace

ChannelInput channelFrom(std::string_view rxText, std::string_view txText, std::string_view rxName,
                         std::string_view txName) {
  ChannelInput channel;
  const Reading rx = readFrequency(rxText);
  // The comma expression sets the error and then returns the channel, with result still as it was
  // initialized.
  if (rx.error != nullptr) return channel.error = named(rxName, rxText) + rx.error, channel;
  const Reading tx = readFrequency(txText);
  if (tx.error != nullptr) return channel.error = named(txName, txText) + tx.error, channel;
  channel.result = diodeResult(rx.value, tx.value);
  // 0 means no fault; 25 and 40 are blamed on the RX text, any other value on the TX text.
  switch (channel.result.faultStatement) {
    case 0:
      break;
    case 25:
    case 40:
      return channel.error = named(rxName, rxText) + "Overflow", channel;
    default:
      return channel.error = named(txName, txText) + "Overflow", channel;
  }
  const auto check = [&](Side side, std::string_view name, std::string_view text, float typed,
                         float code) {
    // A plain channel returns before any warning text is built.
    if (isPlainChannel(side, typed, code)) return;
    std::string range = rangeWarning(side, code), raster = rasterWarning(side, typed, code);
    if (!range.empty()) channel.warnings.push_back(named(name, text) + range);
    if (!raster.empty()) channel.warnings.push_back(named(name, text) + raster);
  };
  // RX warnings come before TX ones, and a side can add two: range, then raster.
  check(Side::rx, rxName, rxText, rx.value, channel.result.rx.code);
  check(Side::tx, txName, txText, tx.value, channel.result.tx.code);
  return channel;
}

}  // namespace dmcal::workbench
