/*
 * Walks a captured terminal log once from front to back and returns a message for the first byte
 * that breaks the rules, or an empty string. Control bytes are tried as the start-up question
 * first, then by the terminfo entry or, without one, by the xterm-compatible parser. Other bytes
 * are text, decoded only on a UTF-8 terminal. Matchers return how many bytes they accept, which
 * moves the position on, with 0 meaning refusal. Besides the position, only whether the question
 * was seen carries over; the cursor is not tracked.
 */
#include "terminal_bytes.h"

#include <optional>
#include <string_view>
#include <vector>

#include "terminfo_sequences.h"

namespace dmcal::test {

namespace {

// The numbers of a parameter string "n;m;..."; nullopt when it holds anything else.
std::optional<std::vector<int>> numbers(std::string_view params) {
  std::vector<int> out;
  if (params.empty()) return out;
  // -1 marks a field without digits yet, which keeps an empty field apart from 0: "12;40" gives
  // {12, 40}, while ";5" and "5;" are refused.
  long value = -1;
  for (char c : params) {
    if (c == ';') {
      if (value < 0) return std::nullopt;
      out.push_back(static_cast<int>(value));
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      // Checked after each digit, so the next multiplication cannot overflow and the cast to int
      // keeps the value.
      if (value > 100000) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (value < 0) return std::nullopt;
  out.push_back(static_cast<int>(value));
  return out;
}

// `count` is a maximum: an omitted parameter passes, as the terminal then takes its default.
bool within(const std::vector<int>& n, std::size_t count, int limit) {
  if (n.size() > count) return false;
  for (int v : n) {
    if (v < 1 || v > limit) return false;
  }
  return true;
}

// Whether CSI <params> <intermediate> <final> is one of the program's sequences, in bounds.
bool allowedSequence(std::string_view params, std::string_view intermediate, char final, int rows,
                     int columns) {
  if (!intermediate.empty()) {
    // The editor's steady underline and block, and the user's own shape put back.
    return intermediate == " " && final == 'q' && params.size() == 1 && params[0] >= '0' &&
           params[0] <= '6';
  }
  // Must come before numbers(), which refuses the '?'.
  if (params == "?25") return final == 'l' || final == 'h';
  const std::optional<std::vector<int>> n = numbers(params);
  if (!n) return false;
  switch (final) {
    case 'm':
      return true;  // colours only; the values do not move anything
    case 'H':
      // On 25x80, "25;80" and a lone row "5" pass, while "0;1" and "26;1" fail.
      return n->size() <= 2 && (n->empty() || ((*n)[0] >= 1 && (*n)[0] <= rows)) &&
             (n->size() < 2 || ((*n)[1] >= 1 && (*n)[1] <= columns));
    case 'A':
    case 'B':
      return within(*n, 1, rows);
    case 'C':
    case 'D':
    case 'G':
      return within(*n, 1, columns);
    case 'J':
      return params == "2";
    case 'K':
      return params.empty();
    case 'r':
      // The top margin must lie above the bottom one: on 25 rows "1;25" passes and "5;5" fails. No
      // parameters resets the region.
      return n->empty() || (n->size() == 2 && (*n)[0] >= 1 && (*n)[0] < (*n)[1] && (*n)[1] <= rows);
    default:
      return false;
  }
}

std::string at(std::size_t pos) {
  return " at byte " + std::to_string(pos);
}

// The xterm-compatible set the program keeps for a TERM that terminfo does not know: the length
// of the allowed control sequence or byte at the start of `rest`, 0 when it is not allowed.
std::size_t xtermCompatibleLength(std::string_view rest, int rows, int columns) {
  // `rest` must not be empty; the caller's loop condition ensures that.
  const auto b = static_cast<unsigned char>(rest[0]);
  if (b == 0x0D || b == 0x0A || b == 0x07) return 1;
  if (b != 0x1B || rest.size() < 2 || rest[1] != '[') return 0;
  std::size_t end = 2;
  while (end < rest.size() && rest[end] >= 0x30 && rest[end] <= 0x3F) ++end;
  const std::size_t paramsEnd = end;
  while (end < rest.size() && rest[end] >= 0x20 && rest[end] <= 0x2F) ++end;
  // A sequence cut short by the end of the log is refused too. For ESC "[4 q", paramsEnd is 3 and
  // end is 4, so the length returned is 5.
  if (end >= rest.size() || rest[end] < 0x40 || rest[end] > 0x7E) return 0;
  const std::string_view params = rest.substr(2, paramsEnd - 2);
  const std::string_view intermediate = rest.substr(paramsEnd, end - paramsEnd);
  return allowedSequence(params, intermediate, rest[end], rows, columns) ? end + 1 : 0;
}

// Up to a dozen bytes from `pos`, control bytes written as \xNN.
std::string excerpt(const std::string& log, std::size_t pos) {
  std::string out;
  for (std::size_t i = pos; i < log.size() && i < pos + 12; ++i) {
    // Unsigned, since a negative char would give a negative index into kHex.
    const auto c = static_cast<unsigned char>(log[i]);
    if (c < 0x20 || c >= 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace

std::string checkTerminalBytes(const std::string& log, int rows, int columns, bool utf8,
                               const std::string& term) {
  const std::optional<EntrySequences> entry = EntrySequences::read(term, rows, columns);
  bool asked = false;
  for (std::size_t pos = 0; pos < log.size();) {
    const auto b = static_cast<unsigned char>(log[pos]);
    if (b < 0x20 || b == 0x7F) {
      const std::string_view rest = std::string_view(log).substr(pos);
      // Tried before the general matching, because the xterm-compatible parser accepts neither
      // half of the question.
      if (rest.starts_with(kCursorShapeQuestion) && (!entry || entry->setsCursorShape())) {
        if (asked) return "the question asked twice" + at(pos);
        asked = true;
        pos += kCursorShapeQuestion.size();
        continue;
      }
      const std::size_t length =
          entry ? entry->lengthAt(rest) : xtermCompatibleLength(rest, rows, columns);
      if (length == 0) {
        std::string error = excerpt(log, pos);
        error += " is no sequence of ";
        error += entry ? term : "the xterm-compatible set";
        error += " for " + std::to_string(rows) + "x" + std::to_string(columns) + at(pos);
        return error;
      }
      pos += length;
      continue;
    }
    if (b < 0x80 || !utf8) {
      ++pos;
      continue;
    }
    // A UTF-8 sequence: lead, continuation bytes, no overlong form, no C1 control.
    const int length = b >= 0xF0 && b <= 0xF4 ? 4
                       : b >= 0xE0            ? (b <= 0xEF ? 3 : 0)
                       : b >= 0xC2            ? 2
                                              : 0;
    // Checked before the continuation bytes are read, so the loop below stays inside the log.
    if (length == 0 || pos + static_cast<std::size_t>(length) > log.size()) {
      return "bad UTF-8" + at(pos);
    }
    // The mask keeps the lead byte's payload bits: E2 82 AC has length 3, mask 0x0F, and decodes
    // to 0x20AC.
    char32_t cp = b & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
      const auto c = static_cast<unsigned char>(log[pos + static_cast<std::size_t>(i)]);
      if ((c & 0xC0) != 0x80) return "bad UTF-8" + at(pos);
      cp = (cp << 6) | (c & 0x3F);
    }
    // Indexed by length: E0 80 80 decodes to 0, below the 0x800 that three bytes need, so it is
    // overlong.
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return "bad UTF-8" + at(pos);
    }
    // C2 9B is valid UTF-8 for U+009B, a control character that the byte test at the top of the
    // loop cannot see.
    if (cp >= 0x80 && cp <= 0x9F) return "C1 control" + at(pos);
    pos += static_cast<std::size_t>(length);
  }
  return {};
}

}  // namespace dmcal::test
