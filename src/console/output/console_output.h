// Console output: the print items, tabulation and the clear screen, on the screen's cell grid or,
// when standard output is not the terminal, on standard output as a byte stream.
#pragma once

#include <cstdint>

#include "console/bytestring.h"

namespace dmcal {

void printString(ByteString text, ItemEnding ending);
void printSingle(float value, ItemEnding ending);
void tabTo(int n);
// `argument` is -1 for "no argument", the only form the program uses.
void clearScreen(int argument);

// Byte output and end of line, shared with the numeric input and the line editor.
void putByte(std::uint8_t byte);
void newLine();
// Bytes through putByte, in order; on the stream in one piece.
void putBytes(ByteString bytes);

// The current column counted from 0, on the screen or on the stream.
int currentColumn();

}  // namespace dmcal
