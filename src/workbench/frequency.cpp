#include "workbench/frequency.h"

#include <cstring>
#include <vector>

#include "console/numtext/number_text.h"
#include "workbench/locale_text.h"

namespace dmcal::workbench {
namespace {

// The 15 bits hold codes 0 to 65535 (bit 0, the lowest 5 kHz step, has no diode).
constexpr float kLargestCode = 65535.0f;
// 21.40 MHz in 5 kHz steps: where the RX code starts.
constexpr std::int64_t kRxOffsetSteps = 4280;

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

bool isDigitOf(char c, int radix) {
  const int upper = c & ~0x20;
  const int value = c >= '0' && c <= '9'           ? c - '0'
                    : upper >= 'A' && upper <= 'F' ? upper - 'A' + 10
                                                   : 99;
  return value < radix;
}

// Whether the number in `text` has a digit of its own: a decimal one before any exponent, or a
// prefixed one ("&H1F", "&O17", "&17") after its prefix and sign. The reader takes a text
// without one ("e", "+", ".", "&H", "!") as 0.
bool hasDigit(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  if (i < text.size() && text[i] == '&') {
    int radix = 8;
    if (++i < text.size() && (text[i] & ~0x20) == 'H') radix = 16;
    if (i < text.size() && (text[i] & ~0x20) == (radix == 16 ? 'H' : 'O')) ++i;
    while (i < text.size() && (isBlank(text[i]) || text[i] == '-' || text[i] == '+')) ++i;
    return i < text.size() && isDigitOf(text[i], radix);
  }
  for (; i < text.size(); ++i) {
    if (isDigitOf(text[i], 10)) return true;
    if ((text[i] & ~0x20) == 'E' || (text[i] & ~0x20) == 'D') return false;
  }
  return false;
}

// A text that can only be a mistake as an argument or a field: no digit, or a byte that no typed
// line holds.
bool cannotBeAFrequency(std::string_view text) {
  for (char c : text) {
    if (c == '\0' || c == '\r') return true;
  }
  return !hasDigit(text);
}

// 5 kHz steps (from 0 MHz) in thousandths of a MHz.
std::int64_t thousandthsOf(std::int64_t code, Side side) {
  return (code + (side == Side::rx ? kRxOffsetSteps : 0)) * 5;
}

}  // namespace

Reading readFrequency(std::string_view text) {
  if (cannotBeAFrequency(text)) {
    return {0.0f, "not a number"};
  }
  // The reader wants a line ended by NUL; fields are short, so the copy stays on the stack.
  std::uint8_t small[64];
  std::vector<std::uint8_t> large;
  std::uint8_t* line = small;
  if (text.size() >= sizeof small) {
    large.resize(text.size() + 1);
    line = large.data();
  }
  std::memcpy(line, text.data(), text.size());
  line[text.size()] = 0;
  std::size_t position = 0;
  const NumberItem item = readNumberItem(line, position);
  if (item.error == NumberItem::kOverflow) return {0.0f, "Overflow"};
  if (item.error == NumberItem::kTypeMismatch) return {0.0f, "Type mismatch"};
  if (item.error != 0 || item.terminator != 0) return {0.0f, "not a number"};
  return {item.value, nullptr};
}

std::string stepFrequency(std::int64_t code, Side side) {
  const std::int64_t signedThousandths = thousandthsOf(code, side);
  const auto thousandths =
      static_cast<std::uint64_t>(signedThousandths < 0 ? -signedThousandths : signedThousandths);
  std::string text = signedThousandths < 0 ? "-" : "";
  text += std::to_string(thousandths / 1000);
  std::string fraction = std::to_string(1000 + thousandths % 1000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

bool isPlainChannel(const DiodeSide& side) {
  return side.onStep && side.code >= 0.0f && side.code <= kLargestCode;
}

std::string rangeWarning(Side side, float code) {
  if (code >= 0.0f && code <= kLargestCode) return {};
  const char* range = side == Side::rx ? "21.4 to 349.075" : "0 to 327.675";
  return std::string("outside ") + range + " MHz: the pattern saturates to all " +
         (code < 0.0f ? "0" : "1") + " and the radio cannot be set there";
}

std::string rasterWarning(Side side, const DiodeSide& result) {
  if (result.onStep || !(result.code >= 0.0f && result.code <= kLargestCode)) return {};
  return "off the 5 kHz raster, rounded to " +
         stepFrequency(static_cast<std::int64_t>(result.code), side) + " MHz";
}

std::optional<ExactMegahertz> shownFrequency(std::string_view text, float typed) {
  if (std::optional<ExactMegahertz> exact = exactMegahertz(text)) return exact;
  // A prefixed number (&H91): a whole number, which its heading shows as it is.
  const StoredSingle scaled = roundToSingle(scaledExpression(typed));
  if (scaled.fault) return std::nullopt;
  const NumberText heading = formatSingle(roundToSingle(headingExpression(scaled.value)).value);
  return exactMegahertz(std::string_view(heading.data(), heading.size()));
}

// ---- A channel ----------------------------------------------------------------------------

namespace {

// One side of a channel: its name in messages, its text, and what it was read as.
struct Field {
  std::string_view name;
  std::string_view text;
  Reading reading;
};

// The warnings one side of a good channel calls for; the common case makes no text.
void addWarnings(std::vector<std::string>& warnings, Side side, const Field& field,
                 const DiodeSide& result) {
  if (isPlainChannel(result)) return;
  const std::string range = rangeWarning(side, result.code), raster = rasterWarning(side, result);
  if (!range.empty()) warnings.push_back(fieldNamed(field.name, field.text) + range);
  if (!raster.empty()) warnings.push_back(fieldNamed(field.name, field.text) + raster);
}

// The error of one side: its text's, or the Overflow its arithmetic alone faults with (the other
// side given a frequency that cannot fault).
template <typename Alone>
void addError(std::vector<std::string>& errors, const Field& field, Alone alone) {
  if (field.reading.error != nullptr) {
    errors.push_back(fieldNamed(field.name, field.text) + field.reading.error);
  } else if (alone().faultStatement != 0) {
    errors.push_back(fieldNamed(field.name, field.text) + "Overflow");
  }
}

}  // namespace

ChannelInput channelFrom(std::string_view rxText, std::string_view txText, std::string_view rxName,
                         std::string_view txName) {
  ChannelInput channel;
  const Field rx{rxName, rxText, readFrequency(rxText)};
  const Field tx{txName, txText, readFrequency(txText)};
  if (rx.reading.error == nullptr && tx.reading.error == nullptr) {
    channel.result =
        diodeResult(rx.reading.value, tx.reading.value, shownFrequency(rx.text, rx.reading.value),
                    shownFrequency(tx.text, tx.reading.value));
    if (channel.result.faultStatement == 0) {
      addWarnings(channel.warnings, Side::rx, rx, channel.result.rx);
      addWarnings(channel.warnings, Side::tx, tx, channel.result.tx);
      return channel;
    }
  }
  // Each side on its own, so that both are reported when both are bad.
  addError(channel.errors, rx, [&] { return diodeResult(rx.reading.value, 0.0f, {}, {}); });
  addError(channel.errors, tx, [&] { return diodeResult(0.0f, tx.reading.value, {}, {}); });
  return channel;
}

}  // namespace dmcal::workbench
