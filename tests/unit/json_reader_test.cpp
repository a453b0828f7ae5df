// The tests' JSON reader is strict: the checks of the program's JSON output lean on it refusing
// what a JSON parser refuses.
#include "support/json_reader.h"

#include <gtest/gtest.h>

namespace dmcal::test {
namespace {

TEST(JsonReader, ReadsWellFormedTextAndRefusesTheRest) {
  const auto value =
      JsonReader::parse(R"( [{"a":-1.5e2,"b":"x\"\u00e9\ud83d\ude00"},[],true,null] )");
  ASSERT_TRUE(value);
  EXPECT_EQ((*value)[0]["a"].number, -150);
  EXPECT_EQ((*value)[0]["b"].text, "x\"\xc3\xa9\xf0\x9f\x98\x80");
  EXPECT_EQ(value->size(), 4u);
  for (const char* bad : {"", "[1,]", "{\"a\":1,}", "[1 2]", "\"\x01\"", "\"\xff\"", "\"\\x41\"",
                          "\"\\ud800\"", "01", "1.", "[", "{\"a\"}", "1 1", "nul"}) {
    EXPECT_FALSE(JsonReader::parse(bad)) << bad;
  }
}

}  // namespace
}  // namespace dmcal::test
