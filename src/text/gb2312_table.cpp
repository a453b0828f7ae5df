/*
 * Converts between GB2312 and UTF-8 using rows of UTF-8 text, one row per lead byte. The first
 * lookup parses the rows into two forms: an array indexed by code, which character() reads, and a
 * list sorted by character, which pairOf() searches. The two text conversions walk their input
 * through these lookups and build the result aside, so the caller's string grows only when the
 * whole text has converted.
 */
#include "text/gb2312_table.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "text/utf8.h"

namespace dmcal::gb2312 {
namespace {

constexpr std::uint8_t kFirstLead = 0xA1;
constexpr std::uint8_t kLastLead = 0xF7;
constexpr std::uint8_t kFirstTrail = 0xA1;
constexpr std::uint8_t kLastTrail = 0xFE;
// Marks an empty cell in a row. It is a single byte and still takes one column, so the cells after
// it keep their trail bytes.
constexpr char kNoCharacter = '\177';

constexpr std::array<std::string_view, kLastLead - kFirstLead + 1> kRows = {
#include "text/gb2312_rows.inc"
};

// The C library's UTF-8 to GB2312 converter drops the tag characters, as formatting without a
// glyph, instead of refusing them.
constexpr bool isDroppedTag(char32_t c) {
  return c >= 0xE0000 && c <= 0xE007F;
}

constexpr std::size_t kColumns = kLastTrail - kFirstTrail + 1;

// The table read once into both directions: each code's character (0 for none), and the codes
// sorted by character.
struct Tables {
  std::array<char32_t, kRows.size() * kColumns> characters{};
  std::vector<std::pair<char32_t, std::uint16_t>> pairs;
};

Tables readTables() {
  Tables t;
  for (std::size_t row = 0; row < kRows.size(); ++row) {
    const std::string_view text = kRows[row];
    std::size_t column = 0;
    for (std::size_t at = 0; at < text.size() && column < kColumns; ++column) {
      const auto length =
          static_cast<std::size_t>(utf8SequenceLength(static_cast<std::uint8_t>(text[at])));
      if (text[at] != kNoCharacter) {
        const char32_t c = decodeUtf8(text.substr(at, length)).value_or(0);
        t.characters[row * kColumns + column] = c;
        // The code is rebuilt from the position: row 15, column 1 gives lead 0xB0 and trail 0xA2,
        // so 0xB0A2.
        t.pairs.emplace_back(
            c, static_cast<std::uint16_t>((kFirstLead + row) << 8 | (kFirstTrail + column)));
      }
      // A byte that cannot start a sequence has length 0; stepping over one byte keeps the loop
      // moving.
      at += length == 0 ? 1 : length;
    }
  }
  std::sort(t.pairs.begin(), t.pairs.end());
  return t;
}

// Read on first use; a function-local static is initialised once, thread-safely.
const Tables& tables() {
  static const Tables t = readTables();
  return t;
}

}  // namespace

std::optional<char32_t> character(std::uint8_t lead, std::uint8_t trail) {
  if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail) {
    return std::nullopt;
  }
  // The range check above keeps this index inside the array: 0xB0A2 reads element 15 * 94 + 1 =
  // 1411.
  const char32_t c = tables().characters[static_cast<std::size_t>(lead - kFirstLead) * kColumns +
                                         static_cast<std::size_t>(trail - kFirstTrail)];
  if (c == 0) return std::nullopt;
  return c;
}

std::optional<std::uint16_t> pairOf(char32_t wanted) {
  const auto& pairs = tables().pairs;
  // Code 0 sorts before every stored code, so the search lands on the wanted character's first
  // pair if it has one.
  const auto found =
      std::lower_bound(pairs.begin(), pairs.end(), std::pair<char32_t, std::uint16_t>(wanted, 0));
  if (found == pairs.end() || found->first != wanted) return std::nullopt;
  return found->second;
}

bool toUtf8(std::string_view text, std::string& out) {
  std::string converted;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    if (lead < 0x80) {
      converted += static_cast<char>(lead);
      continue;
    }
    // A lead byte at the very end has no trail byte, so the text is incomplete.
    if (at + 1 == text.size()) return false;
    const std::optional<char32_t> c = character(lead, static_cast<std::uint8_t>(text[++at]));
    if (!c) return false;
    appendUtf8(*c, converted);
  }
  out += converted;
  return true;
}

bool fromUtf8(std::string_view text, std::string& out) {
  std::string converted;
  for (std::size_t at = 0; at < text.size();) {
    const auto length =
        static_cast<std::size_t>(utf8SequenceLength(static_cast<std::uint8_t>(text[at])));
    // substr stops at the end of the text, so a sequence cut short comes out shorter than its
    // length and decodeUtf8 refuses it.
    const std::optional<char32_t> c =
        length == 0 ? std::nullopt : decodeUtf8(text.substr(at, length));
    if (!c) return false;
    at += length;
    if (*c < 0x80) {
      converted += static_cast<char>(*c);
    } else if (const std::optional<std::uint16_t> pair = pairOf(*c)) {
      converted += static_cast<char>(*pair >> 8);
      converted += static_cast<char>(*pair & 0xFF);
    } else if (!isDroppedTag(*c)) {
      return false;
    }
  }
  out += converted;
  return true;
}

}  // namespace dmcal::gb2312
