/*
 * Fills a default-constructed description one field at a time; what is not assigned, such as
 * cursorVisible and padding, stays empty.
 */
#include "console/platform/screen/terminal_description.h"

namespace dmcal {

TerminalDescription TerminalDescription::xtermCompatible() {
  TerminalDescription d;
  d.name = "xterm-compatible";
  // CSI r;c H, with the column left out when it is 1 and both when the cursor goes home.
  d.cursorAddress = "\x1b[%i%?%p2%{1}%>%t%p1%d;%p2%d%e%p1%{1}%>%t%p1%d%;H";
  d.cursorHome = "\x1b[H";
  // %i adds one to the zero-based column: cursorToColumn(5) passes 4 and sends CSI 5 G, column 1
  // just CSI G.
  d.columnAddress = "\x1b[%i%?%p1%{1}%>%t%p1%d%;G";
  d.up = "\x1b[%p1%dA";
  d.down = "\x1b[%p1%dB";
  d.right = "\x1b[%p1%dC";
  d.left = "\x1b[%p1%dD";
  // For one step up, move() picks these 3 bytes over the counted form's 4; for two, CSI 2 A wins,
  // 4 against 6.
  d.upOne = "\x1b[A";
  d.downOne = "\x1b[B";
  d.rightOne = "\x1b[C";
  d.leftOne = "\x1b[D";
  d.carriageReturn = "\r";
  d.scrollForward = "\n";
  d.scrollRegion = "\x1b[%i%p1%d;%p2%dr";
  d.wholeScreenRegion = "\x1b[r";
  d.clearScreen = "\x1b[H\x1b[2J";
  d.clearToEndOfScreen = "\x1b[J";
  d.clearToEndOfLine = "\x1b[K";
  d.attributesOff = "\x1b[m";
  d.foreground = "\x1b[3%p1%dm";
  d.background = "\x1b[4%p1%dm";
  d.bold = "\x1b[1m";
  d.blink = "\x1b[5m";
  d.cursorInvisible = "\x1b[?25l";
  d.cursorNormal = "\x1b[?25h";
  d.setCursorStyle = "\x1b[%p1%d q";
  d.resetCursorStyle = "\x1b[0 q";
  d.audibleBell = "\a";
  return d;
}

}  // namespace dmcal
