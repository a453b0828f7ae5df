// A label's own run of writing direction: whatever direction controls it holds, it ends where
// the label does.
#include "picture/isolated_text.h"

#include <gtest/gtest.h>

namespace dmcal::test {
namespace {

struct Isolated {
  const char* label;
  const char* drawn;  // between the isolate's FSI and PDI
};

TEST(IsolatedText, EveryControlTheLabelLeavesOpenIsClosedAndNoneOfItsOwnClosesTheIsolate) {
  const Isolated cases[] = {
      {"", ""},
      {"home", "home"},
      {"\u0642\u0646\u0627\u0629 2", "\u0642\u0646\u0627\u0629 2"},
      // An override left open is closed; one closed by the label stays as it is.
      {"ab\u202Ecd", "ab\u202Ecd\u202C"},
      {"a\u202Bb\u202Cc", "a\u202Bb\u202Cc"},
      // A pop with nothing of the label's open to close is left out.
      {"x\u2069\u202Ey", "x\u202Ey\u202C"},
      {"\u202Cx", "x"},
      // An isolate closes the embeddings opened inside it; one left open is closed in order.
      {"\u2067a\u202Db\u2069c", "\u2067a\u202Db\u2069c"},
      {"\u2066a\u202Eb", "\u2066a\u202Eb\u202C\u2069"},
      // A pop of formatting does not reach out of an isolate the label opened.
      {"\u202Ba\u2068b\u202C", "\u202Ba\u2068b\u2069\u202C"},
      // Other characters of the same block are text.
      {"a\u2026b\u2070", "a\u2026b\u2070"},
  };
  for (const Isolated& each : cases) {
    EXPECT_EQ(picture::isolatedText(each.label), std::string("\u2068") + each.drawn + "\u2069")
        << each.label;
  }
}

}  // namespace
}  // namespace dmcal::test
