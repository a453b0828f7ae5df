#include "console/platform/screen/terminal_codes.h"

namespace dmcal::codes {

namespace {

void appendNumber(int n, std::string& out) {
  out += std::to_string(n);
}

// CSI n F with the parameter left out when it is 1, its default.
void appendCountSequence(int count, char final, std::string& out) {
  out += "\x1b[";
  if (count != 1) appendNumber(count, out);
  out.push_back(final);
}

}  // namespace

void appendCursorTo(int row, int column, std::string& out) {
  out += "\x1b[";
  if (row != 1 || column != 1) appendNumber(row, out);
  if (column != 1) {
    out.push_back(';');
    appendNumber(column, out);
  }
  out.push_back('H');
}

void appendCursorUp(int count, std::string& out) {
  appendCountSequence(count, 'A', out);
}
void appendCursorDown(int count, std::string& out) {
  appendCountSequence(count, 'B', out);
}
void appendCursorRight(int count, std::string& out) {
  appendCountSequence(count, 'C', out);
}
void appendCursorLeft(int count, std::string& out) {
  appendCountSequence(count, 'D', out);
}
void appendCursorToColumn(int column, std::string& out) {
  appendCountSequence(column, 'G', out);
}

void appendScrollRegion(int top, int bottom, std::string& out) {
  out += "\x1b[";
  appendNumber(top, out);
  out.push_back(';');
  appendNumber(bottom, out);
  out.push_back('r');
}

void appendAttribute(std::uint8_t attr, std::string& out) {
  if (attr == kNormalAttr) {
    out += kResetColours;  // the terminal's own colours, not grey on black
    return;
  }
  // PC colour numbers run blue-green-red from bit 0; the terminal's run red-green-blue.
  static constexpr char kTerminalColour[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};
  out += "\x1b[0;3";
  out.push_back(kTerminalColour[attr & 0x07]);
  out += ";4";
  out.push_back(kTerminalColour[(attr >> 4) & 0x07]);
  if (attr & 0x08) out += ";1";  // intensity
  if (attr & 0x80) out += ";5";  // blink
  out.push_back('m');
}

void appendCursorShape(CursorShape shape, std::string& out) {
  switch (shape) {
    case CursorShape::underline:
      out += "\x1b[4 q";
      break;
    case CursorShape::block:
      out += "\x1b[2 q";
      break;
    case CursorShape::terminalDefault:
      out += "\x1b[0 q";
      break;
    case CursorShape::hidden:
      break;
  }
}

}  // namespace dmcal::codes
