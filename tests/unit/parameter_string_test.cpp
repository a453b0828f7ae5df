// The expansion of terminfo's parameter notation that stands in for the terminal library where
// there is none (the browser) gives the library's bytes for every capability of the
// xterm-compatible set and for the forms real entries use, and refuses what it does not know.
#include "console/platform/screen/parameter_string.h"

#include <gtest/gtest.h>

#include "console/platform/screen/terminal_codes.h"
#include "console/platform/screen/terminal_library.h"

namespace dmcal {
namespace {

TEST(ParameterString, SameBytesAsTheTerminalLibrary) {
  ASSERT_TRUE(terminal_library::available());
  const TerminalDescription x = TerminalDescription::xtermCompatible();
  const std::vector<std::string> capabilities = {
      x.cursorAddress, x.columnAddress, x.up, x.down, x.right, x.left, x.scrollRegion, x.foreground,
      x.background, x.setCursorStyle,
      // From entries in use: xterm's cup, a conditional with an else-if chain, nested
      // conditionals, arithmetic, a character parameter.
      "\x1b[%i%p1%d;%p2%dH", "%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m",
      "%?%p1%{1}%>%t%?%p2%{2}%>%tA%eB%;%eC%;", "\x1b[%p1%{1}%+%d;%p2%{3}%*%dX",
      "\x1b=%p1%' '%+%c%p2%' '%+%c", "%p1%{7}%m%d %p2%{3}%/%d %p1%p2%=%d%p1%p2%>%d%p1%p2%A%d"};
  for (const std::string& capability : capabilities) {
    for (const auto& [p1, p2] :
         {std::pair{0, 0}, {1, 1}, {1, 2}, {2, 1}, {7, 15}, {24, 79}, {254, 255}}) {
      const char* library = terminal_library::expand(capability.c_str(), p1, p2);
      ASSERT_NE(library, nullptr) << capability;
      const std::string expected = library;
      const std::optional<std::string> own = expandParameters(capability, p1, p2);
      if (capability.find('\'') != std::string::npos) {
        EXPECT_FALSE(own) << "%'c' is not taken";
        continue;
      }
      ASSERT_TRUE(own) << capability;
      EXPECT_EQ(*own, expected) << capability << ' ' << p1 << ' ' << p2;
    }
  }
}

TEST(ParameterString, RefusesNotationItDoesNotKnow) {
  for (const char* capability : {"%p1%s", "%p1%Pa%ga%d", "%p1%02d", "%p1%x", "%{12", "%p", "%"}) {
    EXPECT_FALSE(expandParameters(capability, 1, 2)) << capability;
  }
}

}  // namespace
}  // namespace dmcal
