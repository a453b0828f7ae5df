// A small, strict JSON reader for checking what the program writes: the grammar of RFC 8259
// (no trailing commas, no control characters or invalid UTF-8 in strings, escapes decoded),
// values kept as a tree that tests look members up in.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/utf8.h"

namespace dmcal::test {

// Parses JSON text by recursive descent into a tree of values that tests index by position or by
// name. JsonReader::parse is the only way in; it creates a reader whose methods share one cursor,
// `at_`, and each consumes what it recognises. A method that returns false may leave the cursor
// and its output half advanced, so a failure is passed straight up and the whole parse gives
// nullopt. Nothing backtracks: the next character alone decides which rule applies.
struct JsonValue {
  enum class Kind { null, boolean, number, string, array, object };
  Kind kind = Kind::null;
  bool boolean = false;
  double number = 0;
  std::string text;               // a string's decoded UTF-8
  std::vector<JsonValue> items;   // an array's values, or an object's in order
  std::vector<std::string> keys;  // an object's names, one per item

  std::size_t size() const { return items.size(); }
  // An index past the end throws std::out_of_range, so a test fails instead of reading stray
  // memory.
  const JsonValue& operator[](std::size_t index) const { return items.at(index); }
  // With duplicate names the first one wins. A value that is not an object has no keys and so
  // throws too.
  const JsonValue& operator[](std::string_view key) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key) return items[i];
    }
    throw std::out_of_range("no member " + std::string(key));
  }
};

class JsonReader {
 public:
  // The one value `text` holds, with blanks around it; nullopt when it is not well-formed.
  static std::optional<JsonValue> parse(std::string_view text) {
    JsonReader reader(text);
    JsonValue value;
    if (!reader.value(value, 0)) return std::nullopt;
    reader.blanks();
    // Leftover text makes the whole input invalid: "1 2" stops at the 2, and "01" stops after the
    // 0.
    if (reader.at_ != text.size()) return std::nullopt;
    return value;
  }

 private:
  // The outermost value has depth 0 and depth 64 is still accepted. The limit keeps deeply nested
  // input from exhausting the stack.
  static constexpr int kMaxDepth = 64;

  explicit JsonReader(std::string_view text) : text_(text) {}

  bool more() const { return at_ < text_.size(); }
  // The '\0' given at the end of the text looks the same as a real NUL byte, which is why take()
  // also asks more().
  char peek() const { return more() ? text_[at_] : '\0'; }
  bool take(char c) {
    if (peek() != c || !more()) return false;
    ++at_;
    return true;
  }
  // Near the end substr gives a shorter piece, which compares unequal, so the cursor never passes
  // the end.
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  void blanks() {
    while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++at_;
  }

  bool value(JsonValue& v, int depth) {
    if (depth > kMaxDepth) return false;
    blanks();
    switch (peek()) {
      case '{':
        return object(v, depth);
      case '[':
        return array(v, depth);
      case '"':
        v.kind = JsonValue::Kind::string;
        return string(v.text);
      case 't':
      case 'f':
        v.kind = JsonValue::Kind::boolean;
        v.boolean = peek() == 't';
        return word(v.boolean ? "true" : "false");
      // The kind is not set here because each value arrives newly made, and null is its default.
      case 'n':
        return word("null");
      // Any other character lands here, as does the end of the text; number() then fails for want
      // of a digit.
      default:
        v.kind = JsonValue::Kind::number;
        return number(v.number);
    }
  }

  bool object(JsonValue& v, int depth) {
    v.kind = JsonValue::Kind::object;
    ++at_;
    blanks();
    if (take('}')) return true;
    // A comma must be followed by another member, so "{"a":1,}" fails when string() finds no
    // quote.
    do {
      blanks();
      std::string key;
      if (!string(key)) return false;
      blanks();
      if (!take(':')) return false;
      v.keys.push_back(std::move(key));
      // The name and its item are added together to keep the two lists parallel. The reference to
      // the new item stays valid during the recursion, which only adds to that item's own lists.
      v.items.emplace_back();
      if (!value(v.items.back(), depth + 1)) return false;
      blanks();
    } while (take(','));
    return take('}');
  }

  bool array(JsonValue& v, int depth) {
    v.kind = JsonValue::Kind::array;
    ++at_;
    blanks();
    if (take(']')) return true;
    do {
      // After a trailing comma, value() meets the ']' and fails, as it starts no value.
      v.items.emplace_back();
      if (!value(v.items.back(), depth + 1)) return false;
      blanks();
    } while (take(','));
    return take(']');
  }

  bool digits() {
    const std::size_t start = at_;
    while (more() && peek() >= '0' && peek() <= '9') ++at_;
    return at_ > start;
  }

  bool number(double& n) {
    const std::size_t start = at_;
    take('-');
    // A leading 0 stands alone, so digits after it stay unread and make the caller fail.
    if (!take('0') && !digits()) return false;
    if (take('.') && !digits()) return false;
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    // strtod needs a terminated string, hence the copy. A number too large for a double, such as
    // 1e999, becomes infinity and is still accepted.
    n = std::strtod(std::string(text_.substr(start, at_ - start)).c_str(), nullptr);
    return true;
  }

  // Reads exactly four digits in either case, most significant first: "00e9" gives 0xE9.
  bool hex4(std::uint32_t& code) {
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = peek();
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0 || !more()) return false;
      code = code << 4 | static_cast<std::uint32_t>(digit);
      ++at_;
    }
    return true;
  }

  // The caller has already consumed the backslash. The two tables match by position, so an entry
  // added to one needs its partner in the other.
  bool escape(std::string& out) {
    static constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
    if (const std::size_t i = kFrom.find(peek()); more() && i != kFrom.npos) {
      out += kTo[i];
      ++at_;
      return true;
    }
    std::uint32_t code;
    if (!take('u') || !hex4(code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a lone low surrogate
    if (code >= 0xD800 && code <= 0xDBFF) {
      std::uint32_t low;
      if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(static_cast<char32_t>(code), out);
    return true;
  }

  // One well-formed UTF-8 character of two to four bytes, copied.
  bool utf8Character(std::string& out) {
    const auto length =
        static_cast<std::size_t>(utf8SequenceLength(static_cast<std::uint8_t>(peek())));
    if (length < 2 || !decodeUtf8(text_.substr(at_, length))) return false;
    out.append(text_.substr(at_, length));
    at_ += length;
    return true;
  }

  bool string(std::string& out) {
    if (!take('"')) return false;
    while (more()) {
      // Unsigned, because a negative char from a byte of 0x80 or more would be taken for a control
      // character below.
      const auto c = static_cast<std::uint8_t>(peek());
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c == '\\') {
        ++at_;
        if (!escape(out)) return false;
      } else if (c < 0x80) {
        out += static_cast<char>(c);
        ++at_;
      } else if (!utf8Character(out)) {
        return false;
      }
    }
    // The text ended before the closing quote.
    return false;
  }

  // Only a view, so the caller's text must outlive the parse; the finished tree holds copies.
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace dmcal::test
