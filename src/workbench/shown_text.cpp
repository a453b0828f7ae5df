/*
 * Turns bytes from data into printable text in one walk over them. appendShown() copies printable
 * ASCII, doubles a backslash and asks utf8Length() about the rest when `utf8` is set. A length of
 * 0 escapes just the one byte, and the walk goes on with the byte after it.
 */
#include "workbench/shown_text.h"

#include <cstdint>

namespace dmcal::workbench {
namespace {

void appendEscaped(std::string& out, std::uint8_t byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// The length of the well-formed UTF-8 character at `at` (2 to 4 bytes), or 0.
std::size_t utf8Length(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[at + i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  std::uint32_t code = 0;
  // C0, C1 and F5 to FF start no well-formed character; like ASCII and stray continuation bytes
  // they leave length at 0.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1FU;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0FU;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07U;
  if (length == 0 || at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3FU);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // C2 85 gives 2 << 6 | 5 = 0x85, a C1 control, so it is refused here and comes out as \xc2\x85.
  const bool c1 = code >= 0x80 && code <= 0x9F;
  if (overlong || surrogate || c1 || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

void appendShown(std::string& out, std::string_view bytes, bool utf8) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    // Doubled, so that an escape can be told from the same characters in the data.
    if (byte == '\\') {
      out += "\\\\";
      ++i;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      ++i;
    } else if (const std::size_t length = utf8 ? utf8Length(bytes, i) : 0; length != 0) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      appendEscaped(out, byte);
      ++i;
    }
  }
}

std::string shown(std::string_view bytes, bool utf8) {
  std::string out;
  appendShown(out, bytes, utf8);
  return out;
}

}  // namespace dmcal::workbench
