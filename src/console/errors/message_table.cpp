/*
 * Keeps the run-time's fixed texts in one constant table and finds them by a linear scan. Error
 * reports, fatal stops and the input statement's retry go through messageText, which takes either
 * a bare error number or a full message code. The views it returns point at string literals, so
 * they stay valid for the whole run and nobody has to free them.
 */
#include "console/errors/message_table.h"

namespace dmcal {
namespace {

using namespace std::string_view_literals;

// Where the texts of the error numbers 1..255 stand among the message codes.
constexpr std::uint16_t kErrorNumberTexts = 0x1000;

// The end row must stay last, because the lookup sees nothing behind it, and the unprintable row
// must stay before it to supply the fallback. Spaces at the edges of a text matter: reports are
// joined from these pieces without separators. The 0x9A00 texts carry their own CR LF because
// fatalStop adds none.
constexpr MessageEntry kMessages[] = {
    {0x1002, "Syntax error"},
    {0x1003, "RETURN without GOSUB"},
    {0x1004, "Out of DATA"},
    {0x1005, "Illegal function call"},
    {0x1006, "Overflow"},
    {0x1007, "Out of memory"},
    {0x1009, "Subscript out of range"},
    {0x100A, "Duplicate definition"},
    {0x100B, "Division by zero"},
    {0x100D, "Type mismatch"},
    {0x100E, "Out of string space"},
    {0x1010, "String formula too complex"},
    {0x1013, "No RESUME"},
    {0x1014, "RESUME without error"},
    {0x1018, "Device timeout"},
    {0x1019, "Device fault"},
    {0x101B, "Out of paper"},
    {0x1027, "CASE ELSE expected"},
    {0x1028, "Variable required"},
    {0x1032, "FIELD overflow"},
    {0x1033, "Internal error"},
    {0x1034, "Bad file name or number"},
    {0x1035, "File not found"},
    {0x1036, "Bad file mode"},
    {0x1037, "File already open"},
    {0x1038, "FIELD statement active"},
    {0x1039, "Device I/O error"},
    {0x103A, "File already exists"},
    {0x103B, "Bad record length"},
    {0x103D, "Disk full"},
    {0x103E, "Input past end of file"},
    {0x103F, "Bad record number"},
    {0x1040, "Bad file name"},
    {0x1043, "Too many files"},
    {0x1044, "Device unavailable"},
    {0x1045, "Communication-buffer overflow"},
    {0x1046, "Permission denied"},
    {0x1047, "Disk not ready"},
    {0x1048, "Disk-media error"},
    {0x1049, "Advanced feature unavailable"},
    {0x104A, "Rename across disks"},
    {0x104B, "Path/File access error"},
    {0x104C, "Path not found"},
    {message::unprintable, "Unprintable error"},
    {0x8000, "Redo from start"},
    {0x8001, "Bytes free\r"sv},
    {0x8006, "Random-number seed (-32768 to 32767)"},
    {0x8007, "Hit any key to return to system"},
    {0x8008, " in "},
    {0x8009, " of "},
    {0x800A, "line "},
    {0x800B, "module "},
    {0x800C, " at address "},
    {0x800D, "*Break*"},
    {0x9000, "String space corrupt"},
    {0x9005, "Error in EXE file"},
    {0x9006, "STOP"},
    {0x9007, "Out of stack space"},
    {0x9400, "No line number in "},
    {0x9800, "Requires DOS 2.10 or later"},
    {0x9801, "Error during run-time initialization"},
    {0x9802, "Out of memory"},
    {0x9803, "DOS memory-arena error"},
    {0x9804, "Far heap corrupt"},
    {0x9A00, "R6000\r\n- stack overflow\r\n"sv},
    {0x9A02, "R6002\r\n- floating point not loaded\r\n"sv},
    {0x9A03, "R6003\r\n- integer divide by 0\r\n"sv},
    {0x9A08, "R6008\r\n- not enough space for arguments\r\n"sv},
    {0x9A09, "R6009\r\n- not enough space for environment\r\n"sv},
    {0x9A0C, "R6012\r\n- illegal near pointer use\r\n"sv},
    {0x9A0D, "R6013\r\n- illegal far pointer use\r\n"sv},
    {0x9A0E, "R6014\r\n- control-BREAK encountered\r\n"sv},
    {0x9A0F, "R6015\r\n- unexpected interrupt\r\n"sv},
    {0x9AFF, "\r\nrun-time error "sv},
    {kMessageTableEnd, ""},
};

}  // namespace

// The span's size counts the end row too, so a caller that walks it must stop at kMessageTableEnd.
std::span<const MessageEntry> messageTable() {
  return kMessages;
}

std::string_view messageText(std::uint16_t code) {
  // Error 11 becomes 0x100B, "Division by zero"; 0x8008 has a high byte and stays as it is.
  if ((code >> 8) == 0) code = static_cast<std::uint16_t>(code + kErrorNumberTexts);
  std::string_view fallback;
  for (const MessageEntry& entry : kMessages) {
    // Tested before the match, so that asking for 0xFFFF gives the fallback and not the marker's
    // empty text.
    if (entry.code == kMessageTableEnd) break;
    if (entry.code == code) return entry.text;
    // Remembered in passing, which saves a second scan: 8 becomes 0x1008, matches no row and
    // leaves with this text.
    if (entry.code == message::unprintable) fallback = entry.text;
  }
  return fallback;
}

}  // namespace dmcal
