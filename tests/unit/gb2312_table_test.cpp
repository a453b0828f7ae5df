// The compiled-in GB2312 table against the C library's iconv, which it was generated from: every
// one- and two-byte text from GB2312 and every code point into it convert the same, failures
// included, so a table made on another system or edited by hand shows here.
#include "text/gb2312_table.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "text/utf8.h"

namespace dmcal {
namespace {

class Iconv {
 public:
  Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(handle_);
  }
  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // nullopt where iconv refuses the text.
  std::optional<std::string> convert(std::string text) {
    char buffer[16];
    char* in = text.data();
    std::size_t inLeft = text.size();
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(handle_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0) {
      return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(out - buffer));
  }

 private:
  iconv_t handle_;
};

std::optional<std::string> viaTable(bool (*convert)(std::string_view, std::string&),
                                    const std::string& text) {
  std::string out;
  if (!convert(text, out)) return std::nullopt;
  return out;
}

TEST(Gb2312Table, EveryTextOfOneOrTwoBytesDecodesAsIconvDoes) {
  Iconv iconv("UTF-8", "GB2312");
  ASSERT_TRUE(iconv.ok());
  int characters = 0;
  for (int first = 0; first < 256; ++first) {
    const std::string one(1, static_cast<char>(first));
    ASSERT_EQ(viaTable(gb2312::toUtf8, one), iconv.convert(one)) << std::hex << first;
    for (int second = 0; second < 256; ++second) {
      const std::string two = one + static_cast<char>(second);
      const std::optional<std::string> expected = iconv.convert(two);
      ASSERT_EQ(viaTable(gb2312::toUtf8, two), expected) << std::hex << first << ' ' << second;
      characters += expected && first >= 0x80;
    }
  }
  EXPECT_EQ(characters, 7445);  // every character GB2312 has
}

TEST(Gb2312Table, EveryCodePointEncodesAsIconvDoes) {
  Iconv iconv("GB2312", "UTF-8");
  ASSERT_TRUE(iconv.ok());
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string text;
    appendUtf8(c, text);
    ASSERT_EQ(viaTable(gb2312::fromUtf8, text), iconv.convert(text))
        << std::hex << static_cast<std::uint32_t>(c);
  }
  // Malformed UTF-8 is refused by both: a lone continuation byte, an overlong form, a surrogate,
  // a cut-off character.
  for (const std::string bad : {"\x80", "\xC0\xAF", "\xED\xA0\x80", "\xE5\x85", "a\xFF"}) {
    EXPECT_EQ(viaTable(gb2312::fromUtf8, bad), iconv.convert(bad));
  }
}

TEST(Gb2312Table, PairsAndCharactersMeetEachOther) {
  EXPECT_EQ(gb2312::character(0xB0, 0xCB), std::optional<char32_t>(U'八'));
  EXPECT_EQ(gb2312::pairOf(U'八'), 0xB0CB);
  EXPECT_FALSE(gb2312::character(0xA2, 0xA1));  // an empty code
  EXPECT_FALSE(gb2312::character(0xF8, 0xA1));  // past the last row
  EXPECT_FALSE(gb2312::pairOf(U'€'));
}

}  // namespace
}  // namespace dmcal
