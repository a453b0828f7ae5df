// The locale's character set for text meant to be read: the program's GB2312 texts converted to
// it, and whether labels may keep their UTF-8 characters.
#pragma once

#include <string>
#include <string_view>

#include "text/iconv_converter.h"
#include "text/terminal_charset.h"

namespace dmcal::workbench {

class Display {
 public:
  explicit Display(TerminalCharset charset);

  bool utf8() const { return charset_.family == CharsetFamily::utf8; }
  // GB2312 text (ASCII bytes and two-byte characters) in the locale's character set; a
  // character that has no form there shows as "?".
  std::string local(std::string_view gb2312);

 private:
  TerminalCharset charset_;
  IconvConverter converter_;
};

}  // namespace dmcal::workbench
