/*
 * Sends console output to the screen's cell grid or, when consoleOut is off, to the standard
 * output stream. A printed item is first measured against the room left on the line, then goes
 * byte by byte through putByte on the screen, or in one piece to the stream. Both sides count
 * their column from 1 in the shared output state, and currentColumn turns that into a count from
 * 0.
 */
#include "console/output/console_output.h"

#include <algorithm>

#include "console/errors/errors.h"
#include "console/numtext/number_text.h"
#include "console/output/screen_writer.h"
#include "console/output/stream_writer.h"
#include "console/runtime.h"

namespace dmcal {
namespace {

// Print echo copies screen output to the printer, except while a line is typed or the key line
// is drawn.
bool echoing() {
  const Runtime& rt = runtime();
  return rt.printerEcho && rt.consoleOut && !rt.out.lineOpen && !rt.out.drawingKeyLine;
}

void echoByte(std::uint8_t byte) {
  if (DeviceResult error = platform().writePrinter(byte)) raiseDeviceError(error);
}

// Moves to a new line first when the item does not fit in the room left on this line.
void fitItem(int length) {
  const int c0 = currentColumn();
  const int room = runtime().out.width - c0;
  // An item longer than a whole line starts at column 0 without an empty line before it. With
  // width 80 and column 75, five bytes still fit and six move down.
  if (length > room && c0 > 0) newLine();
}

void printItem(const char* bytes, int length, ItemEnding ending) {
  fitItem(length);
  putBytes(ByteString(bytes, static_cast<std::size_t>(length)));
  if (ending == ItemEnding::endLine) newLine();
}

}  // namespace

int currentColumn() {
  const Runtime& rt = runtime();
  return rt.consoleOut ? rt.out.cursorColumn - 1 : rt.out.streamColumn - 1;
}

void putByte(std::uint8_t byte) {
  if (!runtime().consoleOut) {
    streamPutByte(byte);
    return;
  }
  if (byte == kCR) {
    newLine();
    return;
  }
  screenPutByte(byte);
  if (echoing()) echoByte(byte);
}

void putBytes(ByteString bytes) {
  if (!runtime().consoleOut) {
    streamWrite(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // streamWrite keeps no column, so the bytes are counted here.
    runtime().out.streamColumn += static_cast<int>(bytes.size());
    return;
  }
  for (char c : bytes) putByte(static_cast<std::uint8_t>(c));
}

void newLine() {
  if (!runtime().consoleOut) {
    streamNewLine();
    return;
  }
  screenNewLine();
  if (echoing()) {
    echoByte(kCR);
    echoByte(kLF);
  }
}

void printString(ByteString text, ItemEnding ending) {
  printItem(text.data(), static_cast<int>(text.size()), ending);
}

void printSingle(float value, ItemEnding ending) {
  const NumberText number = formatSingle(value);
  // One byte more than the number's text, for the blank that ends it and counts towards the fit.
  char item[sizeof number.bytes + 1];
  std::copy(number.bytes, number.bytes + number.length, item);
  item[number.length] = ' ';
  printItem(item, number.length + 1, ending);
}

void tabTo(int n) {
  const int width = runtime().out.width;
  // Positions past the width wrap round: with width 80, n = 85 gives 84 % 80 = 4. Zero and
  // negative n give column 0.
  const int target = std::max(n - 1, 0) % width;
  int c0 = currentColumn();
  // After a full row c0 equals the width, so any target starts a new line.
  if (target < c0) {
    newLine();
    c0 = 0;
  }
  if (!runtime().consoleOut) {
    streamSpaces(target - c0);
    return;
  }
  for (int i = c0; i < target; ++i) putByte(' ');
}

void clearScreen(int /*argument*/) {
  screenBlankWindow();
  drawKeyLine();
  OutputState& out = runtime().out;
  out.cursorRow = 1;
  out.cursorColumn = 1;
  syncDisplayCursor();
}

}  // namespace dmcal
