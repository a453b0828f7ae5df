// The bytes made from a terminal's description: padding as the description gives it, and the
// cursor's shape from Ss, from cvvis, or not at all.
#include "console/platform/screen/terminal_codes.h"

#include <gtest/gtest.h>

namespace dmcal::test {
namespace {

using namespace std::string_literals;

TEST(TerminalCodes, PaddingBecomesThePadBytesOfTheDescription) {
  TerminalDescription d;
  d.cursorAddress = "\x1b[%i%p1%d;%p2%dH$<5>";
  d.clearScreen = "\x1b[H$<2>\x1b[J$<50/>";
  for (const std::string& pad : {"\0\0\0"s, ""s}) {
    d.padding = {{"$<5>", pad}, {"$<2>", "\0"s}};  // $<50/> unknown here: left out
    const TerminalCodes codes(d);
    std::string out;
    codes.cursorTo(3, 4, out);
    EXPECT_EQ(out, "\x1b[3;4H" + pad);
    out.clear();
    codes.clearScreen(out);
    EXPECT_EQ(out, "\x1b[H\0\x1b[J"s);
  }
}

std::string shapes(const TerminalDescription& d) {
  const TerminalCodes codes(d);
  CursorLook look;
  std::string out;
  for (CursorShape shape : {CursorShape::underline, CursorShape::block, CursorShape::underline,
                            CursorShape::terminalDefault, CursorShape::hidden}) {
    codes.cursorBeforeMove(shape, look, out);
    codes.cursorAfterMove(shape, look, out);
    out += '|';
  }
  return out;
}

// Overwrite (underline), insert (block), overwrite, the end of the run, hidden. At the end the
// shape is the user's own: Ss with 0 where there is Ss (xterm's Se is a fixed steady block, never
// sent), Se only where there is no Ss, and cnorm after either.
TEST(TerminalCodes, CursorShapesFromSsThenCvvisElseNone) {
  TerminalDescription withSs;
  withSs.setCursorStyle = "\x1b[%p1%d q";
  withSs.resetCursorStyle = "\x1b[2 q";
  withSs.cursorNormal = "\x1b[?12l\x1b[?25h";
  withSs.cursorInvisible = "\x1b[?25l";
  withSs.cursorVisible = "\x1b[?12;25h";
  EXPECT_EQ(shapes(withSs),
            "\x1b[4 q\x1b[?12l\x1b[?25h|\x1b[2 q|\x1b[4 q|\x1b[0 q\x1b[?12l\x1b[?25h|\x1b[?25l|");

  TerminalDescription withCvvis;
  withCvvis.cursorNormal = "\x1b[34h\x1b[?25h";
  withCvvis.cursorInvisible = "\x1b[?25l";
  withCvvis.cursorVisible = "\x1b[34l";
  EXPECT_EQ(shapes(withCvvis),
            "\x1b[34h\x1b[?25h|\x1b[34l|\x1b[34h\x1b[?25h|\x1b[34h\x1b[?25h|\x1b[?25l|");
  // The end straight after the block: cnorm undoes cvvis.
  std::string out;
  CursorLook look;
  const TerminalCodes cvvis(withCvvis);
  for (CursorShape shape : {CursorShape::block, CursorShape::terminalDefault}) {
    cvvis.cursorBeforeMove(shape, look, out);
    cvvis.cursorAfterMove(shape, look, out);
  }
  EXPECT_EQ(out, "\x1b[34h\x1b[?25h\x1b[34l\x1b[34h\x1b[?25h");

  TerminalDescription withSeOnly = withCvvis;
  withSeOnly.resetCursorStyle = "\x1b[0 q";
  EXPECT_EQ(shapes(withSeOnly),
            "\x1b[34h\x1b[?25h|\x1b[34l|\x1b[34h\x1b[?25h|\x1b[0 q\x1b[34h\x1b[?25h|\x1b[?25l|");

  TerminalDescription plain;
  plain.cursorNormal = "\x1b[?25h";
  plain.cursorInvisible = "\x1b[?25l";
  EXPECT_EQ(shapes(plain), "\x1b[?25h|||\x1b[?25h|\x1b[?25l|");
}

}  // namespace
}  // namespace dmcal::test
