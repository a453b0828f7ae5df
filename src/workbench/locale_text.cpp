#include "workbench/locale_text.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "text/utf8.h"

namespace dmcal::workbench {
namespace {

constexpr char kHex[] = "0123456789abcdef";

bool isPrintableAscii(std::uint8_t byte) {
  return byte >= 0x20 && byte < 0x7F;
}

bool isC1(char32_t code) {
  return code >= 0x80 && code <= 0x9F;
}

// The bytes at the start of `bytes` that every form keeps as they are: printable ASCII other than
// `a` and `b`. A label is most often all of them, and is appended in one piece.
std::size_t plainRun(std::string_view bytes, char a, char b) {
  std::size_t n = 0;
  while (n < bytes.size() && isPrintableAscii(static_cast<std::uint8_t>(bytes[n])) &&
         bytes[n] != a && bytes[n] != b) {
    ++n;
  }
  return n;
}

void appendHexEscape(std::string& out, std::uint8_t byte) {
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

void appendJsonEscape(std::string& out, char32_t code) {
  out += "\\u00";
  out += kHex[code >> 4 & 15];
  out += kHex[code & 15];
}

// The well-formed UTF-8 character of two to four bytes at the start of `rest`.
std::optional<std::pair<std::size_t, char32_t>> utf8Character(std::string_view rest) {
  const auto length =
      static_cast<std::size_t>(utf8SequenceLength(static_cast<std::uint8_t>(rest[0])));
  if (length < 2) return std::nullopt;
  const auto code = decodeUtf8(rest.substr(0, length));
  if (!code) return std::nullopt;
  return std::pair{length, *code};
}

// The character (two or more bytes, or one from 80 up) that starts some text: its length, 0 for
// a byte that starts none, and whether it is a control character.
struct Found {
  std::size_t length = 0;
  bool control = false;
  std::string_view shown = {};  // the character as shown, when it is not its own bytes
};

// The shown form, with `find(rest)` the character that starts `rest`. A control character is
// escaped byte by byte, whole.
template <typename Find>
void appendShownWith(std::string& out, std::string_view bytes, Find find) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (const std::size_t run = plainRun(bytes.substr(i), '\\', '\\'); run != 0) {
      out.append(bytes.substr(i, run));
      i += run;
      continue;
    }
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    if (byte == '\\') {
      out += "\\\\";
      ++i;
    } else if (isPrintableAscii(byte)) {
      out += static_cast<char>(byte);
      ++i;
    } else if (const Found found = byte < 0x80 ? Found{} : find(bytes.substr(i));
               found.length != 0 && !found.control) {
      out.append(found.shown.empty() ? bytes.substr(i, found.length) : found.shown);
      i += found.length;
    } else {
      const std::size_t end = i + (found.length == 0 ? 1 : found.length);
      for (; i < end; ++i) appendHexEscape(out, static_cast<std::uint8_t>(bytes[i]));
    }
  }
}

}  // namespace

// ---- The program's texts --------------------------------------------------------------------

LocaleText::LocaleText(TerminalCharset charset)
    : charset_(std::move(charset)),
      fromGb2312_(charset_.codeset, "GB2312"),
      toUtf8_("UTF-8", charset_.codeset),
      fromUtf8_(charset_.codeset, "UTF-8") {}

std::string LocaleText::fromGb2312(std::string_view gb2312) {
  if (charset_.family == CharsetFamily::gb) return std::string(gb2312);
  std::string out;
  for (std::size_t i = 0; i < gb2312.size(); ++i) {
    if (static_cast<std::uint8_t>(gb2312[i]) < 0x80) {
      out += gb2312[i];
    } else if (i + 1 < gb2312.size() && fromGb2312_.convert(gb2312.substr(i, 2), out)) {
      ++i;
    } else {
      out += '?';
    }
  }
  return out;
}

// ---- Text from data -------------------------------------------------------------------------

// In UTF-8 the character is decoded; in any other character set iconv finds the shortest run of
// bytes (up to four, GB18030's longest) that it converts as one character.
LocaleText::Character LocaleText::characterAt(std::string_view rest) {
  Character character;
  if (charset_.family == CharsetFamily::utf8) {
    const auto found = utf8Character(rest);
    if (!found) return character;
    character.length = found->first;
    character.utf8 = rest.substr(0, found->first);
    if (isC1(found->second)) character.control = found->second;
    return character;
  }
  for (std::size_t n = 1; n <= 4 && n <= rest.size(); ++n) {
    utf8_.clear();
    if (!toUtf8_.convert(rest.substr(0, n), utf8_)) continue;
    const auto code = decodeUtf8(utf8_);
    character.length = n;
    character.utf8 = utf8_;
    if (code && isC1(*code)) character.control = *code;
    return character;
  }
  return character;
}

void LocaleText::appendShown(std::string& out, std::string_view bytes) {
  appendShownWith(out, bytes, [this](std::string_view rest) {
    const Character character = characterAt(rest);
    return Found{character.length, character.control != 0};
  });
}

void LocaleText::appendShownFromUtf8(std::string& out, std::string_view utf8) {
  appendShownWith(out, utf8, [this](std::string_view rest) {
    const auto found = utf8Character(rest);
    if (!found || isC1(found->second) || charset_.family == CharsetFamily::utf8) {
      return found ? Found{found->first, isC1(found->second)} : Found{};
    }
    local_.clear();
    if (!fromUtf8_.convert(rest.substr(0, found->first), local_)) local_ += '?';  // none there
    return Found{found->first, false, local_};
  });
}

std::string LocaleText::shownInUtf8(std::string_view bytes) {
  std::string out;
  appendShownWith(out, bytes, [this](std::string_view rest) {
    const Character character = characterAt(rest);
    return Found{character.length, character.control != 0, character.utf8};
  });
  return out;
}

void LocaleText::appendJson(std::string& out, std::string_view bytes) {
  out += '"';
  for (std::size_t i = 0; i < bytes.size();) {
    if (const std::size_t run = plainRun(bytes.substr(i), '"', '\\'); run != 0) {
      out.append(bytes.substr(i, run));
      i += run;
      continue;
    }
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    const Character character = byte < 0x80 ? Character{} : characterAt(bytes.substr(i));
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (isPrintableAscii(byte)) {
      out += static_cast<char>(byte);
    } else if (character.length == 0) {
      appendJsonEscape(out, byte);
    } else if (character.control != 0) {
      appendJsonEscape(out, character.control);
    } else {
      out.append(character.utf8);
    }
    i += character.length == 0 ? 1 : character.length;
  }
  out += '"';
}

void LocaleText::appendUtf8(std::string& out, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<std::uint8_t>(bytes[i]);
    const Character character =
        byte < 0x80 ? Character{1, 0, bytes.substr(i, 1)} : characterAt(bytes.substr(i));
    out += character.length == 0 ? std::string_view("\xEF\xBF\xBD") : character.utf8;
    i += character.length == 0 ? 1 : character.length;
  }
}

void appendPrintable(std::string& out, std::string_view bytes) {
  appendShownWith(out, bytes, [](std::string_view rest) {
    const auto found = utf8Character(rest);
    return found ? Found{found->first, isC1(found->second)} : Found{};
  });
}

std::string printable(std::string_view bytes) {
  std::string out;
  appendPrintable(out, bytes);
  return out;
}

std::string fieldNamed(std::string_view name, std::string_view text) {
  std::string message(name);
  message += " '";
  appendPrintable(message, text);
  return message += "': ";
}

}  // namespace dmcal::workbench
