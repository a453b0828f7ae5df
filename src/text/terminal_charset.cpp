/*
 * Maps a locale's codeset name to a charset family, with UTF-8 used for plain ASCII, for an empty
 * name and for a locale that cannot be loaded.
 */
#include "text/terminal_charset.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>

namespace dmcal {

namespace {

// "UTF-8", "utf8" and "Utf_8" name one codeset: compare upper case without '-' and '_'.
std::string canonical(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    // toupper is undefined for negative values other than EOF, which a plain char can hold.
    out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return out;
}

}  // namespace

TerminalCharset charsetOfCodeset(std::string_view codeset) {
  const std::string name = canonical(codeset);
  if (name.empty() || name == "UTF8" || name == "ANSIX3.41968" || name == "ASCII" ||
      name == "USASCII" || name == "646" || name == "POSIX") {
    return TerminalCharset{CharsetFamily::utf8, "UTF-8"};
  }
  if (name == "GB2312" || name == "EUCCN" || name == "GBK" || name == "CP936" ||
      name == "GB18030") {
    // The name is passed on as it was spelled, because canonical() is meant for comparing and
    // drops characters.
    return TerminalCharset{CharsetFamily::gb, std::string(codeset)};
  }
  return TerminalCharset{CharsetFamily::other, std::string(codeset)};
}

TerminalCharset environmentCharset() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return TerminalCharset{};
  const TerminalCharset charset = charsetOfCodeset(nl_langinfo_l(CODESET, locale));
  // The codeset name belongs to the locale object; charset already holds its own copy.
  freelocale(locale);
  return charset;
}

}  // namespace dmcal
