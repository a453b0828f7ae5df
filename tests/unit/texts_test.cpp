// The program's fifteen texts: their lengths in bytes, their leading blanks, and that every
// Chinese character is a GB2312 pair (so each takes two columns).
#include "calc/texts.h"

#include <gtest/gtest.h>

namespace dmcal::test {
namespace {

using namespace dmcal::texts;

struct TextCase {
  const ByteString* text;
  const char* name;
  std::size_t length;
  std::size_t leadingBlanks;
};

class TextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextTest, HasItsLengthAndLeadingBlanks) {
  const TextCase c = GetParam();
  const ByteString text = *c.text;
  EXPECT_EQ(text.size(), c.length) << c.name;
  const std::size_t blanks = text.find_first_not_of(' ');
  EXPECT_EQ(blanks == ByteString::npos ? text.size() : blanks, c.leadingBlanks) << c.name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) continue;
    ASSERT_LT(i + 1, text.size()) << c.name;
    EXPECT_TRUE(byte >= 0xA1 && byte <= 0xF7) << c.name << " at " << i;
    EXPECT_GE(static_cast<unsigned char>(text[i + 1]), 0xA1) << c.name << " at " << i;
    ++i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Program, TextTest,
    ::testing::Values(
        TextCase{&emptyText, "empty", 0, 0}, TextCase{&bannerText, "banner", 47, 30},
        TextCase{&creditText, "credit", 45, 28}, TextCase{&titleText, "title", 29, 0},
        TextCase{&legendText, "legend", 45, 32}, TextCase{&rxPromptText, "rxPrompt", 54, 24},
        TextCase{&txPromptText, "txPrompt", 54, 24}, TextCase{&spaceText, "space", 1, 1},
        TextCase{&resultTitleText, "resultTitle", 49, 17}, TextCase{&rxLabelText, "rxLabel", 7, 0},
        TextCase{&mhzText, "mhz", 3, 0}, TextCase{&txLabelText, "txLabel", 7, 0},
        TextCase{&spacedMhzText, "spacedMhz", 4, 1}, TextCase{&equalsText, "equals", 1, 0},
        TextCase{&farewellText, "farewell", 47, 25}));

// 八重州: the third character is D6DD, not the similar-looking one beside it in GB2312.
TEST(Texts, TheMakersNameUsesTheRightThirdCharacter) {
  EXPECT_EQ(titleText.substr(0, 6), "\xB0\xCB\xD6\xD8\xD6\xDD");
  EXPECT_EQ(resultTitleText.substr(17, 6), "\xB0\xCB\xD6\xD8\xD6\xDD");
}

}  // namespace
}  // namespace dmcal::test
