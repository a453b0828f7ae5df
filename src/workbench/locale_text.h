// Text in the locale's character set: the program's GB2312 texts converted to it, and text that
// comes from data (list labels, file names, rejected fields) made safe to print, so that no byte
// of it ever reaches a terminal as a control character.
#pragma once

#include <string>
#include <string_view>

#include "text/iconv_converter.h"
#include "text/terminal_charset.h"

namespace dmcal::workbench {

class LocaleText {
 public:
  explicit LocaleText(TerminalCharset charset);

  bool utf8() const { return charset_.family == CharsetFamily::utf8; }
  // GB2312 text (ASCII bytes and two-byte characters) in the locale's character set; a
  // character that has no form there shows as "?".
  std::string fromGb2312(std::string_view gb2312);

 private:
  TerminalCharset charset_;
  IconvConverter converter_;
};

// Appends `bytes` with every control byte (00-1F, 7F), every C1 control (U+0080-U+009F) and every
// byte that is not part of a well-formed character written as \xNN, and a backslash as \\. With
// `utf8` false only printable ASCII passes.
void appendPrintable(std::string& out, std::string_view bytes, bool utf8);

std::string printable(std::string_view bytes, bool utf8 = true);

}  // namespace dmcal::workbench
