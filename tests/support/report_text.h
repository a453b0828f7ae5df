// The texts of a run-time error report, as the tests expect them, and the mask for the part of
// a report that is the program's to choose (its address).
#pragma once

#include <string>
#include <string_view>

namespace dmcal::test {

inline const std::string kHitAnyKey = "Hit any key to return to system";

// A report's line with the address masked.
inline std::string reportLine(const std::string& message, int line) {
  return message + " in line " + std::to_string(line) + " of module DMCAL    at address XXXX:XXXX";
}

// The report's address, "XXXX:XXXX" after " at address ", replaced by that mask so that reports
// compare byte for byte; `offset` receives the offset's value.
inline std::string maskAddress(std::string text, unsigned* offset = nullptr) {
  static constexpr std::string_view kAt = " at address ";
  const std::size_t at = text.find(kAt);
  if (at == std::string::npos || at + kAt.size() + 9 > text.size()) return text;
  const std::size_t start = at + kAt.size();
  const std::string address = text.substr(start, 9);
  for (std::size_t i = 0; i < address.size(); ++i) {
    const bool upperHex =
        (address[i] >= '0' && address[i] <= '9') || (address[i] >= 'A' && address[i] <= 'F');
    if (i == 4 ? address[i] != ':' : !upperHex) return text;
  }
  if (offset != nullptr)
    *offset = static_cast<unsigned>(std::stoul(address.substr(5), nullptr, 16));
  return text.replace(start, 9, "XXXX:XXXX");
}

}  // namespace dmcal::test
