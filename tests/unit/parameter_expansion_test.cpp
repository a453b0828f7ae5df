// The expansion the screen falls back on where the terminal library cannot be loaded gives, for
// every parameterised xterm-compatible sequence, what the library itself gives.
#include "console/platform/screen/parameter_expansion.h"

#include <gtest/gtest.h>

#include "console/platform/screen/terminal_codes.h"
#include "console/platform/screen/terminal_library.h"

namespace dmcal::test {
namespace {

TEST(ParameterExpansion, XtermCompatibleSequencesAsTheLibraryExpandsThem) {
  ASSERT_TRUE(terminal_library::available());
  const TerminalDescription xterm = TerminalDescription::xtermCompatible();
  for (const std::string* capability :
       {&xterm.cursorAddress, &xterm.columnAddress, &xterm.up, &xterm.down, &xterm.right,
        &xterm.left, &xterm.scrollRegion, &xterm.foreground, &xterm.background,
        &xterm.setCursorStyle}) {
    for (const auto& [p1, p2] : {std::pair{0, 0}, {0, 1}, {1, 0}, {4, 79}, {24, 0}, {254, 254}}) {
      SCOPED_TRACE(*capability + " " + std::to_string(p1) + " " + std::to_string(p2));
      const std::optional<std::string> ours = expandParameters(*capability, p1, p2);
      ASSERT_TRUE(ours);
      EXPECT_EQ(*ours, terminal_library::expand(capability->c_str(), p1, p2));
    }
  }
  EXPECT_EQ(expandParameters("%p3%d", 1, 2), std::nullopt);
  EXPECT_EQ(expandParameters("100%%", 1, 2), "100%");
}

}  // namespace
}  // namespace dmcal::test
