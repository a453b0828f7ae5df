// Text in the locale's character set (LC_CTYPE): the program's GB2312 texts converted to it, and
// text that comes from data (list labels, file names, rejected fields) read in it and made safe
// to show, so that no byte of it ever reaches a terminal as a control character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/iconv_converter.h"
#include "text/terminal_charset.h"

namespace dmcal::workbench {

class LocaleText {
 public:
  explicit LocaleText(TerminalCharset charset);

  // GB2312 text (ASCII bytes and two-byte characters) in the locale's character set; a
  // character that has no form there shows as "?".
  std::string fromGb2312(std::string_view gb2312);

  // Text from data as text in the locale's character set: its characters as they are, a
  // backslash doubled, and every control character (C0, DEL, C1) and every byte that is no part
  // of a character written as \xNN.
  void appendShown(std::string& out, std::string_view bytes);
  // The same for text in UTF-8 (a CHIRP file's), its characters converted to the locale's
  // character set; one that has no form there shows as "?".
  void appendShownFromUtf8(std::string& out, std::string_view utf8);

  // The same shown form in UTF-8, for text laid out by a library that takes only UTF-8 (the
  // pictures' labels): each character converted, the escapes as appendShown writes them.
  std::string shownInUtf8(std::string_view bytes);

  // The same text as a JSON string, quoted: its characters in UTF-8, a quote and a backslash
  // escaped, every control character and every byte that is no part of a character as \u00NN.
  void appendJson(std::string& out, std::string_view bytes);

  // The same text in UTF-8, as a file in UTF-8 keeps it: each character converted, each byte
  // that is no part of a character as U+FFFD.
  void appendUtf8(std::string& out, std::string_view bytes);

 private:
  // A character of two or more bytes, or of one byte from 80 up, at the start of some text.
  struct Character {
    std::size_t length = 0;  // 0: the first byte starts no character
    char32_t control = 0;    // a C1 control character's code point, or 0
    std::string_view utf8;   // its UTF-8 form
  };
  Character characterAt(std::string_view rest);

  TerminalCharset charset_;
  IconvConverter fromGb2312_;
  IconvConverter toUtf8_;
  IconvConverter fromUtf8_;
  std::string utf8_;   // the UTF-8 form of the last character converted
  std::string local_;  // the locale's form of the last character converted from UTF-8
};

// Text from data in messages: as LocaleText::appendShown with UTF-8 as the character set.
void appendPrintable(std::string& out, std::string_view bytes);
std::string printable(std::string_view bytes);
// "RX '145.6x': ", the start of a message about a field of the data.
std::string fieldNamed(std::string_view name, std::string_view text);

}  // namespace dmcal::workbench
