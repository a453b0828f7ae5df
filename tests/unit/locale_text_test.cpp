// Labels as the pictures lay them out: in UTF-8 whatever the locale's character set, with the
// escapes the text forms print (a backslash doubled, a control or a byte that is no character as
// \xNN of the label's own bytes).
#include "workbench/locale_text.h"

#include <gtest/gtest.h>

#include <string>

#include "text/terminal_charset.h"

namespace dmcal::test {
namespace {

struct ShownCase {
  const char* codeset;
  std::string label;
  std::string utf8;
};

TEST(LocaleText, LabelsShownInUtf8) {
  const ShownCase cases[] = {
      {"UTF-8", "\xE4\xB8\xAD x\\y", "\xE4\xB8\xAD x\\\\y"},
      {"UTF-8", "bell\x07 \xFF \xC2\x85", "bell\\x07 \\xff \\xc2\\x85"},
      // GB18030: two- and four-byte characters converted, a byte that starts none escaped.
      {"GB18030", "\xD6\xD0\xCE\xC4 relay", "\xE4\xB8\xAD\xE6\x96\x87 relay"},
      {"GB18030",
       "1\x94\x39\xFC\x36"
       "2",
       "1\xF0\x9F\x98\x80"
       "2"},
      {"GB18030", "bad \xFF end\x7F", "bad \\xff end\\x7f"},
      // A C1 control of an 8-bit set is escaped as its one byte, as the text forms print it.
      {"ISO-8859-1", "caf\xE9 \x85", "caf\xC3\xA9 \\x85"},
  };
  for (const ShownCase& c : cases) {
    workbench::LocaleText text(charsetOfCodeset(c.codeset));
    EXPECT_EQ(text.shownInUtf8(c.label), c.utf8) << c.codeset << ": " << c.label;
  }
}

}  // namespace
}  // namespace dmcal::test
