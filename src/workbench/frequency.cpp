#include "workbench/frequency.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "console/numtext/number_text.h"

namespace dmcal::workbench {
namespace {

constexpr std::uint8_t kOverflow = 6;
constexpr std::uint8_t kTypeMismatch = 13;
// The 15 bits hold codes 0 to 65535 (bit 0, the lowest 5 kHz step, has no diode).
constexpr float kLargestCode = 65535.0f;
// 21.40 MHz in 5 kHz steps: where the RX code starts.
constexpr std::int64_t kRxOffsetSteps = 4280;

bool onlyBlanks(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

Reading readFrequency(std::string_view text) {
  if (onlyBlanks(text) || text.find_first_of(std::string_view("\0\r", 2)) != text.npos) {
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
  if (item.error == kOverflow) return {0.0f, "Overflow"};
  if (item.error == kTypeMismatch) return {0.0f, "Type mismatch"};
  if (item.error != 0 || item.terminator != 0) return {0.0f, "not a number"};
  return {item.value, nullptr};
}

std::string stepFrequency(std::int64_t code, Side side) {
  const std::int64_t steps = code + (side == Side::rx ? kRxOffsetSteps : 0);
  const std::uint64_t thousandths = static_cast<std::uint64_t>(steps < 0 ? -steps : steps) * 5;
  std::string text = steps < 0 ? "-" : "";
  text += std::to_string(thousandths / 1000);
  std::string fraction = std::to_string(1000 + thousandths % 1000).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

std::string rangeWarning(Side side, float code) {
  if (code >= 0.0f && code <= kLargestCode) return {};
  const char* range = side == Side::rx ? "21.4 to 349.075" : "0 to 327.675";
  return std::string("outside ") + range + " MHz: the pattern saturates to all " +
         (code < 0.0f ? "0" : "1") + " and the radio cannot be set there";
}

std::string rasterWarning(Side side, float typed, float code) {
  if (!(code >= 0.0f && code <= kLargestCode)) return {};
  const std::string step = stepFrequency(static_cast<std::int64_t>(code), side);
  if (readFrequency(step).value == typed) return {};
  return "off the 5 kHz raster, rounded to " + step + " MHz";
}

}  // namespace dmcal::workbench
