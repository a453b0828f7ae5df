// The bytes made from a terminal's description: padding as the description gives it, and the
// cursor's shape from Ss, from cvvis, or not at all.
#include "console/platform/screen/terminal_codes.h"

#include <gtest/gtest.h>

#include <initializer_list>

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

// The bytes for each shape in turn, a '|' after each.
std::string shapes(const TerminalCodes& codes, std::initializer_list<CursorShape> steps) {
  CursorLook look;
  std::string out;
  for (CursorShape shape : steps) {
    codes.cursorBeforeMove(shape, look, out);
    codes.cursorAfterMove(shape, look, out);
    out += '|';
  }
  return out;
}

constexpr auto kUnderline = CursorShape::underline;
constexpr auto kBlock = CursorShape::block;
constexpr auto kEnd = CursorShape::terminalDefault;
constexpr auto kHidden = CursorShape::hidden;

TerminalDescription xtermLike() {
  TerminalDescription d;
  d.setCursorStyle = "\x1b[%p1%d q";
  d.resetCursorStyle = "\x1b[2 q";
  d.cursorNormal = "\x1b[?12l\x1b[?25h";
  d.cursorInvisible = "\x1b[?25l";
  d.cursorVisible = "\x1b[?12;25h";
  return d;
}

// With Ss: overwrite (underline), insert (block), overwrite, the end of the run, hidden. The
// cursor is shown by DECTCEM alone (cnorm's CSI ?12l would stop the user's blinking); at the end
// the user's own shape comes after it, exactly as the terminal said (blink included), else the
// entry's Se, else Ss with 0; none at all where the run never set one.
TEST(TerminalCodes, TheEndPutsBackTheUsersShapeOnlyWhereTheRunSetOne) {
  TerminalCodes answered(xtermLike());
  answered.setUserShape(5);
  EXPECT_EQ(shapes(answered, {kUnderline, kBlock, kUnderline, kEnd, kHidden}),
            "\x1b[4 q\x1b[?25h|\x1b[2 q|\x1b[4 q|\x1b[5 q|\x1b[?25l|");
  EXPECT_EQ(shapes(answered, {kHidden, kEnd, kEnd}), "\x1b[?25l|\x1b[?25h||");
  EXPECT_EQ(shapes(answered, {kHidden, kBlock, kHidden, kEnd}),
            "\x1b[?25l|\x1b[2 q\x1b[?25h|\x1b[?25l|\x1b[?25h\x1b[5 q|");
  // Shown again after the end: the next end puts it back again.
  EXPECT_EQ(shapes(answered, {kUnderline, kEnd, kUnderline, kEnd}),
            "\x1b[4 q\x1b[?25h|\x1b[5 q|\x1b[4 q|\x1b[5 q|");

  EXPECT_EQ(shapes(TerminalCodes(xtermLike()), {kUnderline, kEnd}), "\x1b[4 q\x1b[?25h|\x1b[2 q|");
  TerminalDescription withoutSe = xtermLike();
  withoutSe.resetCursorStyle.clear();
  EXPECT_EQ(shapes(TerminalCodes(withoutSe), {kUnderline, kEnd}), "\x1b[4 q\x1b[?25h|\x1b[0 q|");
  // A civis that is not DECTCEM's hide is undone by cnorm, all of it.
  TerminalDescription otherCivis = xtermLike();
  otherCivis.cursorInvisible = "\x1b[?25l\x1b[?1c";
  EXPECT_EQ(shapes(TerminalCodes(otherCivis), {kHidden, kEnd}),
            "\x1b[?25l\x1b[?1c|\x1b[?12l\x1b[?25h|");
}

// What a fatal signal sends: colours off and the cursor shown, then the shape restore once the
// run has set a shape.
TEST(TerminalCodes, TheSignalRestoreIsTheShownCursorThenTheUsersShape) {
  TerminalDescription d = xtermLike();
  d.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
  d.attributesOff = "\x1b[m";
  TerminalCodes codes(d);
  EXPECT_EQ(codes.restoreSequence(), "\x1b[m\x1b[?25h");
  EXPECT_EQ(codes.shapeRestore(), "\x1b[2 q");
  codes.setUserShape(3);
  EXPECT_EQ(codes.shapeRestore(), "\x1b[3 q");
}

// Without Ss, cvvis stands for the block and cnorm for the underline and the end; the run never
// sends Se there, which could only set a shape of the entry's, not put back the user's.
TEST(TerminalCodes, WithoutSsTheBlockIsCvvisAndTheEndCnorm) {
  TerminalDescription withCvvis;
  withCvvis.cursorNormal = "\x1b[34h\x1b[?25h";
  withCvvis.cursorInvisible = "\x1b[?25l";
  withCvvis.cursorVisible = "\x1b[34l";
  withCvvis.resetCursorStyle = "\x1b[0 q";
  const TerminalCodes codes(withCvvis);
  EXPECT_EQ(shapes(codes, {kUnderline, kBlock, kUnderline, kEnd, kHidden}),
            "\x1b[34h\x1b[?25h|\x1b[34l|\x1b[34h\x1b[?25h||\x1b[?25l|");
  // The end straight after the block: cnorm undoes cvvis.
  EXPECT_EQ(shapes(codes, {kBlock, kEnd}), "\x1b[34h\x1b[?25h\x1b[34l|\x1b[34h\x1b[?25h|");
  EXPECT_EQ(codes.shapeRestore(), "");

  TerminalDescription plain;
  plain.cursorNormal = "\x1b[?25h";
  plain.cursorInvisible = "\x1b[?25l";
  EXPECT_EQ(shapes(TerminalCodes(plain), {kUnderline, kBlock, kUnderline, kEnd, kHidden}),
            "\x1b[?25h||||\x1b[?25l|");
}

}  // namespace
}  // namespace dmcal::test
