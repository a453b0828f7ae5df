/*
 * Passes GB2312 text through unchanged in a GB locale and otherwise converts it one character at a
 * time.
 */
#include "workbench/display.h"

#include <cstdint>
#include <utility>

namespace dmcal::workbench {

Display::Display(TerminalCharset charset)
    : charset_(std::move(charset)), converter_(charset_.codeset, "GB2312") {}

std::string Display::local(std::string_view gb2312) {
  if (charset_.family == CharsetFamily::gb) return std::string(gb2312);
  std::string out;
  for (std::size_t i = 0; i < gb2312.size(); ++i) {
    if (static_cast<std::uint8_t>(gb2312[i]) < 0x80) {
      out += gb2312[i];
    } else if (i + 1 < gb2312.size() && converter_.convert(gb2312.substr(i, 2), out)) {
      // Steps over the pair's second byte, which would otherwise be taken for the start of another
      // character.
      ++i;
    } else {
      out += '?';
    }
  }
  return out;
}

}  // namespace dmcal::workbench
