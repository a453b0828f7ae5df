// A list's label as the pictures show it. Labels are read in the locale's character set (a GB18030
// locale's Chinese labels are GB18030 bytes); Pango lays out UTF-8, so they are converted, and
// what is no character there, or a control, is written out as \xNN, as the text forms print it.
#pragma once

#include <string>
#include <string_view>

#include "text/iconv_converter.h"
#include "text/terminal_charset.h"

namespace dmcal::picture {

class LabelText {
 public:
  explicit LabelText(TerminalCharset charset);
  // `label` in UTF-8 with every control and every byte that is not a character escaped.
  std::string utf8(std::string_view label);

 private:
  bool utf8Locale_;
  IconvConverter converter_;
  std::string converted_;
};

}  // namespace dmcal::picture
