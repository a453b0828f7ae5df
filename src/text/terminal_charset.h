// The character set the terminal speaks, taken from the locale's codeset. It decides how cell
// bytes are sent (CellEncoder) and how typed characters are read (KeyDecoder).
#pragma once

#include <string>
#include <string_view>

namespace dmcal {

enum class CharsetFamily : unsigned char {
  utf8,   // UTF-8, and the ASCII-only "C" locale, which is treated as UTF-8
  gb,     // GB2312, GBK, GB18030: GB2312 bytes are already the terminal's bytes
  other,  // any other codeset: GB2312 pairs are converted to it with iconv
};

struct TerminalCharset {
  CharsetFamily family = CharsetFamily::utf8;
  std::string codeset = "UTF-8";  // the name iconv knows it by
};

TerminalCharset charsetOfCodeset(std::string_view codeset);

// The codeset of the locale the environment names (LC_ALL, LC_CTYPE, LANG), read through a
// locale object of its own, so the process's global locale is left alone.
TerminalCharset environmentCharset();

}  // namespace dmcal
