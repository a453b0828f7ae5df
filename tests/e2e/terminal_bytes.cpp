#include "terminal_bytes.h"

#include <optional>
#include <string_view>
#include <vector>

namespace dmcal::test {

namespace {

// The numbers of a parameter string "n;m;..."; nullopt when it holds anything else.
std::optional<std::vector<int>> numbers(std::string_view params) {
  std::vector<int> out;
  if (params.empty()) return out;
  long value = -1;
  for (char c : params) {
    if (c == ';') {
      if (value < 0) return std::nullopt;
      out.push_back(static_cast<int>(value));
      value = -1;
    } else if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 100000) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (value < 0) return std::nullopt;
  out.push_back(static_cast<int>(value));
  return out;
}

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
    return intermediate == " " && final == 'q' && (params == "0" || params == "2" || params == "4");
  }
  if (params == "?25") return final == 'l' || final == 'h';
  const std::optional<std::vector<int>> n = numbers(params);
  if (!n) return false;
  switch (final) {
    case 'm':
      return true;  // colours only; the values do not move anything
    case 'H':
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
      return n->empty() || (n->size() == 2 && (*n)[0] >= 1 && (*n)[0] < (*n)[1] && (*n)[1] <= rows);
    default:
      return false;
  }
}

std::string at(std::size_t pos) {
  return " at byte " + std::to_string(pos);
}

}  // namespace

std::string checkTerminalBytes(const std::string& log, int rows, int columns, bool utf8) {
  for (std::size_t pos = 0; pos < log.size();) {
    const auto b = static_cast<unsigned char>(log[pos]);
    if (b == 0x1B) {
      if (pos + 1 >= log.size() || log[pos + 1] != '[') return "ESC without CSI" + at(pos);
      std::size_t end = pos + 2;
      while (end < log.size() && ((log[end] >= 0x30 && log[end] <= 0x3F))) ++end;
      const std::size_t paramsEnd = end;
      while (end < log.size() && log[end] >= 0x20 && log[end] <= 0x2F) ++end;
      if (end >= log.size() || log[end] < 0x40 || log[end] > 0x7E) {
        return "unfinished sequence" + at(pos);
      }
      const std::string_view all(log);
      const std::string_view params = all.substr(pos + 2, paramsEnd - pos - 2);
      const std::string_view intermediate = all.substr(paramsEnd, end - paramsEnd);
      if (!allowedSequence(params, intermediate, log[end], rows, columns)) {
        return "sequence CSI " + std::string(params) + std::string(intermediate) + log[end] +
               " not allowed for " + std::to_string(rows) + "x" + std::to_string(columns) + at(pos);
      }
      pos = end + 1;
      continue;
    }
    if (b < 0x20 || b == 0x7F) {
      if (b != 0x0D && b != 0x0A && b != 0x07) return "control byte " + std::to_string(b) + at(pos);
      ++pos;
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
    if (length == 0 || pos + static_cast<std::size_t>(length) > log.size()) {
      return "bad UTF-8" + at(pos);
    }
    char32_t cp = b & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
      const auto c = static_cast<unsigned char>(log[pos + static_cast<std::size_t>(i)]);
      if ((c & 0xC0) != 0x80) return "bad UTF-8" + at(pos);
      cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return "bad UTF-8" + at(pos);
    }
    if (cp >= 0x80 && cp <= 0x9F) return "C1 control" + at(pos);
    pos += static_cast<std::size_t>(length);
  }
  return {};
}

}  // namespace dmcal::test
