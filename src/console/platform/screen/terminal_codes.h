// Builders for the control sequences the mirror sends; the list of them all, with their bytes,
// heads terminal_mirror.h. Rows and columns count from 1.
#pragma once

#include <cstdint>
#include <string>

#include "console/platform/screen/screen_grid.h"

namespace dmcal::codes {

inline constexpr std::string_view kResetColours = "\x1b[m";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kEraseScreen = "\x1b[2J";
inline constexpr std::string_view kEraseToEndOfRow = "\x1b[K";
inline constexpr std::string_view kWholeScreenRegion = "\x1b[r";
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";

void appendCursorTo(int row, int column, std::string& out);      // CUP
void appendCursorUp(int count, std::string& out);                // CUU
void appendCursorDown(int count, std::string& out);              // CUD
void appendCursorRight(int count, std::string& out);             // CUF
void appendCursorLeft(int count, std::string& out);              // CUB
void appendCursorToColumn(int column, std::string& out);         // CHA
void appendScrollRegion(int top, int bottom, std::string& out);  // DECSTBM
void appendAttribute(std::uint8_t attr, std::string& out);       // SGR for a PC attribute
void appendCursorShape(CursorShape shape, std::string& out);     // DECSCUSR; not for hidden

}  // namespace dmcal::codes
