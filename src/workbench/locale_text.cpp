#include "workbench/locale_text.h"

#include <cstdint>
#include <utility>

#include "text/utf8.h"

namespace dmcal::workbench {

// ---- The program's texts --------------------------------------------------------------------

LocaleText::LocaleText(TerminalCharset charset)
    : charset_(std::move(charset)), converter_(charset_.codeset, "GB2312") {}

std::string LocaleText::fromGb2312(std::string_view gb2312) {
  if (charset_.family == CharsetFamily::gb) return std::string(gb2312);
  std::string out;
  for (std::size_t i = 0; i < gb2312.size(); ++i) {
    if (static_cast<std::uint8_t>(gb2312[i]) < 0x80) {
      out += gb2312[i];
    } else if (i + 1 < gb2312.size() && converter_.convert(gb2312.substr(i, 2), out)) {
      ++i;
    } else {
      out += '?';
    }
  }
  return out;
}

// ---- Text from data -------------------------------------------------------------------------

namespace {

void appendHexEscape(std::string& out, std::uint8_t byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

// The length of the printable UTF-8 character of two or more bytes at `at`, or 0: a C1 control
// is well formed but would reach a terminal as a control.
std::size_t printableUtf8Length(std::string_view bytes, std::size_t at) {
  const int length = utf8SequenceLength(static_cast<std::uint8_t>(bytes[at]));
  if (length < 2 || at + static_cast<std::size_t>(length) > bytes.size()) return 0;
  const auto code = decodeUtf8(bytes.substr(at, static_cast<std::size_t>(length)));
  if (!code || (*code >= 0x80 && *code <= 0x9F)) return 0;
  return static_cast<std::size_t>(length);
}

}  // namespace

void appendPrintable(std::string& out, std::string_view bytes, bool utf8) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (byte == '\\') {
      out += "\\\\";
      ++i;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      ++i;
    } else if (const std::size_t length = utf8 ? printableUtf8Length(bytes, i) : 0; length != 0) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      appendHexEscape(out, byte);
      ++i;
    }
  }
}

std::string printable(std::string_view bytes, bool utf8) {
  std::string out;
  appendPrintable(out, bytes, utf8);
  return out;
}

}  // namespace dmcal::workbench
