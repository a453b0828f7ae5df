/*
 * Checks which bytes the encoder sends to a terminal for the byte or byte pair in a screen cell,
 * under several codesets. Tables and spot checks fix known glyphs, widths and codeset names; the
 * last test then sweeps all 256 single bytes and the whole GB2312 range of pairs. Each test builds
 * its own encoder from a codeset name, so the tests share no state.
 */
#include "console/platform/screen/cell_encoder.h"

#include <gtest/gtest.h>

#include "text/utf8.h"

namespace dmcal::test {
namespace {

CellEncoder utf8Encoder() {
  return CellEncoder(charsetOfCodeset("UTF-8"));
}

TEST(CellEncoder, SingleBytesInUtf8) {
  struct Case {
    std::uint8_t byte;
    std::string_view glyph;
  };
  // Bytes below 20 must come out as pictures, not controls: 1B gives a left arrow rather than an
  // escape. High bytes without a partner give the replacement character.
  const Case cases[] = {
      {'A', "A"},       {' ', " "},       {'~', "~"},       {0x00, " "},      {0x01, "\u263A"},
      {0x03, "\u2665"}, {0x07, "\u2022"}, {0x0D, "\u266A"}, {0x1B, "\u2190"}, {0x1F, "\u25BC"},
      {0x7F, "\u2302"}, {0x80, "\uFFFD"}, {0xB0, "\uFFFD"}, {0xFF, "\uFFFD"},
  };
  CellEncoder encoder = utf8Encoder();
  for (const Case& c : cases) {
    EXPECT_EQ(encoder.single(c.byte), c.glyph) << "byte " << int{c.byte};
  }
}

TEST(CellEncoder, PairsInUtf8) {
  struct Case {
    std::uint8_t lead, trail;
    std::optional<std::string_view> glyph;
    int columns;
  };
  // GB2312 rows and cells are the bytes less A0: D6 DD is row 54, cell 61. A missing glyph means
  // the pair cannot be drawn.
  const Case cases[] = {
      {0xD6, 0xDD, "\u5DDE", 2},      // 州
      {0xB0, 0xCB, "\u516B", 2},      // 八
      {0xA1, 0xA1, "\u3000", 2},      // ideographic space
      {0xA3, 0xA1, "\uFF01", 2},      // full-width !
      {0xA6, 0xC1, "\u03B1", 1},      // α: one column, the mirror pads it
      {0xA2, 0xA1, std::nullopt, 0},  // unassigned in GB2312
      {0xF7, 0xFF, std::nullopt, 0},  // FF is no trail byte
      {0xA0, 0xA1, std::nullopt, 0},  // A0 is no lead byte
  };
  CellEncoder encoder = utf8Encoder();
  for (const Case& c : cases) {
    const std::optional<PairGlyph> glyph = encoder.pair(c.lead, c.trail);
    // ASSERT ends the test on a mismatch, so past the check below both optionals hold a value and
    // can be dereferenced.
    ASSERT_EQ(glyph.has_value(), c.glyph.has_value()) << int{c.lead} << " " << int{c.trail};
    if (!glyph) continue;
    EXPECT_EQ(glyph->bytes, *c.glyph);
    EXPECT_EQ(glyph->columns, c.columns);
  }
}

TEST(CellEncoder, GbTerminalGetsTheBytesUnchangedAndAsciiGlyphs) {
  CellEncoder encoder(charsetOfCodeset("GB18030"));
  EXPECT_EQ(encoder.pair(0xD6, 0xDD)->bytes, "\xD6\xDD");
  EXPECT_EQ(encoder.pair(0xD6, 0xDD)->columns, 2);
  EXPECT_FALSE(encoder.pair(0xA2, 0xA1));  // still not a GB2312 character
  EXPECT_EQ(encoder.single(0x01), "?");
  // A lone lead byte sent as it is would make a GB terminal take the next byte as its trail, so it
  // is replaced by one ASCII character.
  EXPECT_EQ(encoder.single(0xD6), "?");
  EXPECT_EQ(encoder.single(0x00), " ");
}

TEST(CellEncoder, OtherCodesetsConvertWhereTheyCan) {
  CellEncoder encoder(charsetOfCodeset("ISO-8859-1"));
  // The section sign takes two bytes in GB2312 but the single byte A7 in ISO-8859-1, and there it
  // fills one column. The ideograph below has no ISO-8859-1 form, so no glyph comes back.
  EXPECT_EQ(encoder.pair(0xA1, 0xEC)->bytes, "\xA7");  // §
  EXPECT_EQ(encoder.pair(0xA1, 0xEC)->columns, 1);
  EXPECT_FALSE(encoder.pair(0xD6, 0xDD));
}

TEST(CellEncoder, CodesetNames) {
  struct Case {
    std::string_view name;
    CharsetFamily family;
  };
  // Case and the hyphen in UTF-8 make no difference. ANSI_X3.4-1968, glibc's name for the C
  // locale's codeset, counts as UTF-8, while BIG5, although Chinese, is not in the GB family.
  const Case cases[] = {
      {"UTF-8", CharsetFamily::utf8},          {"utf8", CharsetFamily::utf8},
      {"ANSI_X3.4-1968", CharsetFamily::utf8}, {"", CharsetFamily::utf8},
      {"GB2312", CharsetFamily::gb},           {"gbk", CharsetFamily::gb},
      {"GB18030", CharsetFamily::gb},          {"EUC-CN", CharsetFamily::gb},
      {"ISO-8859-1", CharsetFamily::other},    {"BIG5", CharsetFamily::other},
  };
  for (const Case& c : cases) EXPECT_EQ(charsetOfCodeset(c.name).family, c.family) << c.name;
}

// No cell byte, alone or paired, reaches any terminal as a control character, and every single
// glyph is one column wide.
TEST(CellEncoder, NeverEmitsAControlByte) {
  // The C1 test needs the preceding C2, because 80 to 9F are also ordinary continuation bytes: C2
  // 85 is refused, C2 A7 passes.
  auto clean = [](std::string_view bytes, bool utf8) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const auto b = static_cast<std::uint8_t>(bytes[i]);
      if (b < 0x20 || b == 0x7F) return false;
      // C1 controls in UTF-8: C2 80 to C2 9F
      if (utf8 && b == 0xC2 && i + 1 < bytes.size() &&
          static_cast<std::uint8_t>(bytes[i + 1]) < 0xA0) {
        return false;
      }
    }
    return true;
  };
  for (std::string_view codeset : {"UTF-8", "GB2312", "ISO-8859-1", "BIG5"}) {
    const bool utf8 = charsetOfCodeset(codeset).family == CharsetFamily::utf8;
    CellEncoder encoder(charsetOfCodeset(codeset));
    for (int b = 0; b < 256; ++b) {
      const std::string_view glyph = encoder.single(static_cast<std::uint8_t>(b));
      EXPECT_TRUE(clean(glyph, utf8)) << codeset << " byte " << b;
      // A UTF-8 glyph may take several bytes, so its width is judged from the decoded code point;
      // in the other codesets one byte stands for one column.
      if (utf8) {
        EXPECT_FALSE(isWideCodePoint(*decodeUtf8(glyph))) << b;
      } else {
        EXPECT_EQ(glyph.size(), 1u) << codeset << " byte " << b;
      }
    }
    int drawable = 0;
    // 87 lead bytes times 94 trail bytes make 8178 pairs, of which 733 are unassigned and must
    // give no glyph.
    for (int lead = 0xA1; lead <= 0xF7; ++lead) {
      for (int trail = 0xA1; trail <= 0xFE; ++trail) {
        const auto glyph =
            encoder.pair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail));
        if (!glyph) continue;
        ++drawable;
        EXPECT_TRUE(clean(glyph->bytes, utf8)) << codeset << " " << lead << " " << trail;
      }
    }
    // Only these two codesets can show the full GB2312 set, so the count is fixed for them alone;
    // the others may lack characters.
    if (codeset == "UTF-8" || codeset == "GB2312") {
      EXPECT_EQ(drawable, 7445) << codeset;  // GB2312: 682 symbols and 6763 ideographs
    }
  }
}

}  // namespace
}  // namespace dmcal::test
