#include "picture/label_text.h"

#include <utility>

#include "workbench/locale_text.h"

namespace dmcal::picture {
namespace {

// The longest character of the multibyte sets a locale uses (GB18030's four bytes).
constexpr std::size_t kLongestCharacter = 4;

}  // namespace

LabelText::LabelText(TerminalCharset charset)
    : utf8Locale_(charset.family == CharsetFamily::utf8),
      converter_("UTF-8", std::move(charset.codeset)) {}

std::string LabelText::utf8(std::string_view label) {
  if (utf8Locale_) return workbench::printable(label);
  // One character at a time: the shortest run of bytes iconv takes as a whole character.
  std::string out;
  for (std::size_t at = 0; at < label.size();) {
    std::size_t length = 1;
    converted_.clear();
    while (length <= kLongestCharacter && at + length <= label.size() &&
           !converter_.convert(label.substr(at, length), converted_)) {
      ++length;
    }
    if (length > kLongestCharacter || at + length > label.size()) {
      workbench::appendPrintable(out, label.substr(at, 1));  // no character: \xNN
      length = 1;
    } else {
      workbench::appendPrintable(out, converted_);
    }
    at += length;
  }
  return out;
}

}  // namespace dmcal::picture
