// What a whole run writes to a redirected standard output, checked piece by piece: the opening
// screen's lines, the input statements with their echoed lines and "Redo from start", the result
// screen, and the one way the run ended. Used by the end-to-end runs on random input and by the
// whole-run fuzz target, so it needs nothing but the standard library.
//
// The checks on the typed lines are the ones that hold whatever the line editor did to the bytes:
// an echoed line never holds CR, LF or BEL and is at most 255 bytes; a line of blanks is always
// accepted; a line that holds a byte no number can contain is always rejected.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dmcal::test {

enum class RunEnding { none, complete, breakStop, inputPastEnd, overflow };

struct StreamCheck {
  RunEnding ending = RunEnding::none;
  std::string error;  // empty when the stream is well formed
  int acceptedLines = 0;
  int rejectedLines = 0;
  bool ok() const { return error.empty(); }
};

namespace stream_detail {

using namespace std::string_view_literals;

// The program's texts as GB2312 bytes, as they reach a file.
inline constexpr std::string_view kBanner = "                              CQ CQ CQ DE QZ0XY"sv;
inline constexpr std::string_view kCredit =
    "                            \xB1\xBE\xC8\xED\xBC\xFE\xD3\xC9QZ0XY\xCC\xE1\xB9\xA9"sv;
inline constexpr std::string_view kTitle =
    "\xB0\xCB\xD6\xD8\xD6\xDD"
    "FTC-2203 \xB6\xD4\xBD\xB2\xBB\xFA\xB8\xC4\xC6\xB5\xB7\xBD\xB7\xA8"sv;
inline constexpr std::string_view kLegend =
    "                                ( 1\xBF\xD5    0\xBD\xD3)"sv;
inline constexpr std::string_view kRxPrompt =
    "                        \xC7\xEB\xCA\xE4\xC8\xEB\xBD\xD3\xCA\xD5(RX)\xC6\xB5\xC2\xCA  "
    "(\xB5\xA5\xCE\xBB:MHz)"sv;
inline constexpr std::string_view kTxPrompt =
    "                        \xC7\xEB\xCA\xE4\xC8\xEB\xB7\xA2\xC9\xE4(TX)\xC6\xB5\xC2\xCA  "
    "(\xB5\xA5\xCE\xBB:MHz)"sv;
inline constexpr std::string_view kResultTitle =
    "                 \xB0\xCB\xD6\xD8\xD6\xDD"
    "FTC-2203\xD6\xC3\xC6\xB5\xB6\xFE\xBC\xAB\xB9\xDC\xC5\xC5\xC1\xD0\xC8\xE7\xCF\xC2"sv;
inline constexpr std::string_view kRxLabel = "\xBD\xD3\xCA\xD5RX="sv;
inline constexpr std::string_view kTxLabel = "\xB7\xA2\xC9\xE4TX="sv;
inline constexpr std::string_view kFarewell =
    "                         QZ0XY\xD7\xA3\xB8\xF7\xCE\xBBHAM\xCD\xE6\xB5\xC3\xD3\xE4\xBF\xEC"sv;
inline constexpr std::string_view kCrLf = "\r\n"sv;

// Bytes that can stand in a number item (digits, signs, point, exponent and radix letters, hex
// digits, suffixes, blanks), plus 00 and FE, whose reading is left open.
inline bool mayBelongToNumber(unsigned char c) {
  static constexpr std::string_view kNumberBytes = " \t0123456789+-.EeDdHhOo&!#%AaBbCcFf"sv;
  return c == 0x00 || c == 0xFE ||
         kNumberBytes.find(static_cast<char>(c)) != std::string_view::npos;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  StreamCheck run() {
    if (!opening()) return result_;
    if (!input(13)) return result_;
    if (!literalLine(kTxPrompt, "TX prompt")) return result_;
    if (!input(20)) return result_;
    for (int i = 0; i < 3; ++i) {
      if (!literalLine(" ", "blank line of statements 22-24")) return result_;
    }
    if (atReport()) {
      report({25, 26, 40, 45}, "Overflow", RunEnding::overflow);
      return result_;
    }
    if (!literalLine(kResultTitle, "result title") || !literalLine("", "empty row 52") ||
        !heading()) {
      return result_;
    }
    for (int bit = 15; bit >= 1; --bit) {
      if (!tableRow(bit)) return result_;
    }
    if (!literalLine("", "row 151") || !literalLine("", "row 155") ||
        !literalLine(kFarewell, "farewell")) {
      return result_;
    }
    if (pos_ != text_.size()) {
      fail("bytes after the farewell line");
      return result_;
    }
    result_.ending = RunEnding::complete;
    return result_;
  }

 private:
  bool fail(std::string what) {
    result_.error = what + " (at byte " + std::to_string(pos_) + ")";
    return false;
  }
  bool take(std::string_view bytes) {
    if (text_.substr(pos_, bytes.size()) != bytes) return false;
    pos_ += bytes.size();
    return true;
  }
  bool literalLine(std::string_view line, const char* what) {
    if (take(line) && take(kCrLf)) return true;
    return fail(std::string("expected ") + what);
  }

  bool opening() {
    for (int i = 0; i < 3; ++i) {
      if (!literalLine("", "empty rows 2-4")) return false;
    }
    return literalLine(kBanner, "banner") && literalLine("", "row 6") &&
           literalLine(kCredit, "credit") && literalLine("", "row 8") &&
           literalLine(std::string(24, ' ') + std::string(kTitle), "title") &&
           literalLine(kLegend, "legend") && literalLine("", "row 11") &&
           literalLine(kRxPrompt, "RX prompt");
  }

  bool atReport() const { return text_.substr(pos_, 2) == kCrLf && pos_ + 2 < text_.size(); }

  // "\r\n<message> in line <n> of module DMCAL    at address XXXX:XXXX\r\n", the stream's end.
  bool report(std::initializer_list<int> lines, std::string_view message, RunEnding ending) {
    if (!take(kCrLf) || !take(message) || !take(" in line ")) return fail("expected a report");
    bool known = false;
    for (int line : lines) {
      if (take(std::to_string(line))) known = true;
      if (known) break;
    }
    if (!known) return fail("report names the wrong line");
    if (!take(" of module DMCAL    at address ")) return fail("report's module or address");
    static constexpr std::string_view kHex = "0123456789ABCDEF"sv;
    for (int i = 0; i < 9; ++i) {
      if (pos_ >= text_.size()) return fail("report's address");
      const char c = text_[pos_++];
      const bool good = i == 4 ? c == ':' : kHex.find(c) != std::string_view::npos;
      if (!good) return fail("report's address");
    }
    if (!take(kCrLf) || pos_ != text_.size()) return fail("bytes after the report");
    result_.ending = ending;
    return true;
  }

  // One input statement: attempts until a line is accepted (true), or the run's end inside it
  // (false: a break or the end of input, recorded in the result, or a malformed stream).
  bool input(int statement) {
    for (;;) {
      if (!take("? ")) return fail("expected \"? \"");
      while (take("\a")) {
      }
      if (text_.substr(pos_) == "*Break*") {
        pos_ = text_.size();
        result_.ending = RunEnding::breakStop;
        return false;
      }
      if (text_.substr(pos_, 2) == kCrLf) {
        // An empty echoed line, or the end of input: the report follows at once.
        const std::size_t save = pos_;
        if (report({statement}, "Input past end of file", RunEnding::inputPastEnd)) return false;
        pos_ = save;
        result_.error.clear();
      }
      const std::size_t end = text_.find('\r', pos_);
      if (end == std::string_view::npos || text_.substr(end, 2) != kCrLf) {
        return fail("echoed line without CR LF");
      }
      const std::string_view line = text_.substr(pos_, end - pos_);
      if (line.size() > 255) return fail("echoed line longer than 255 bytes");
      if (line.find_first_of("\a\n"sv) != std::string_view::npos) {
        return fail("echoed line holds BEL or LF");
      }
      pos_ = end + 2;
      if (text_.substr(pos_, 2) == kCrLf) {
        if (line.find_first_not_of(' ') == std::string_view::npos) {
          return fail("a line of blanks was rejected");
        }
        pos_ += 2;
        [[maybe_unused]] const bool caught = take("Overflow\r\n") || take("Type mismatch\r\n");
        if (!literalLine("Redo from start", "\"Redo from start\"")) return false;
        ++result_.rejectedLines;
        continue;
      }
      for (unsigned char c : line) {
        if (!mayBelongToNumber(c)) return fail("a line that holds no number was accepted");
      }
      ++result_.acceptedLines;
      return true;
    }
  }

  // A number item: sign position, digits (point, exponent), one trailing blank.
  bool numberItem(std::size_t& length) {
    const std::size_t start = pos_;
    if (!take(" ") && !take("-")) return fail("number item's sign position");
    while (pos_ < text_.size() &&
           std::string_view("0123456789.E+-D").find(text_[pos_]) != std::string_view::npos) {
      ++pos_;
    }
    if (pos_ == start + 1 || !take(" ")) return fail("number item");
    length = pos_ - start;
    if (length > 14) return fail("number item longer than 14 bytes");
    return true;
  }

  bool heading() {
    std::size_t rxLength = 0, txLength = 0;
    if (!take(std::string(9, ' ')) || !take(kRxLabel) || !take(" ")) {
      return fail("heading up to the RX number");
    }
    if (!numberItem(rxLength)) return false;
    if (!take("MHz")) return fail("heading's MHz");
    const std::size_t column = 17 + rxLength + 3;  // columns used so far, counted from 0
    if (!take(std::string(42 - column, ' ')) || !take(kTxLabel)) return fail("heading's TX label");
    if (!numberItem(txLength)) return false;
    return literalLine(" MHz", "heading's end");
  }

  bool tableRow(int bit) {
    std::string number = " ";
    number.append(std::to_string(bit)).append(bit < 10 ? "  " : " ");  // " 9 " and a tab blank
    for (const char* rx : {"0", "1"}) {
      for (const char* tx : {"0", "1"}) {
        std::string row(14, ' ');
        row.append(number).append("=    ").append(rx).append(" ").append(21, ' ');
        row.append(number).append("=   ").append(tx).append(" ");
        if (take(row) && take(kCrLf)) return true;
      }
    }
    return fail("table row of bit " + std::to_string(bit));
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  StreamCheck result_;
};

}  // namespace stream_detail

// Checks a whole run's standard output.
inline StreamCheck checkRedirectedStream(std::string_view output) {
  return stream_detail::Parser(output).run();
}

inline const char* toString(RunEnding ending) {
  switch (ending) {
    case RunEnding::none:
      return "none";
    case RunEnding::complete:
      return "complete";
    case RunEnding::breakStop:
      return "break";
    case RunEnding::inputPastEnd:
      return "input past end";
    case RunEnding::overflow:
      return "overflow";
  }
  return "?";
}

}  // namespace dmcal::test
