/*
 * Turns the bytes of screen cells into text in the terminal's own character set. Single bytes come
 * from fixed tables; a double-byte pair is converted the first time it is asked for, and the
 * outcome, good or bad, is kept so that later requests are only a lookup. A pair's glyph is a view
 * into that kept table, so it must not outlive the table.
 */
#include "console/platform/screen/cell_encoder.h"

#include <array>
#include <string>

#include "text/utf8.h"

namespace dmcal {

namespace {

// The PC's glyphs for bytes 00-1F (00 shows as a blank), in UTF-8.
constexpr std::array<std::string_view, 32> kControlGlyphs = {
    " ",      "\u263A", "\u263B", "\u2665", "\u2666", "\u2663", "\u2660", "\u2022",
    "\u25D8", "\u25CB", "\u25D9", "\u2642", "\u2640", "\u266A", "\u266B", "\u263C",
    "\u25BA", "\u25C4", "\u2195", "\u203C", "\u00B6", "\u00A7", "\u25AC", "\u21A8",
    "\u2191", "\u2193", "\u2192", "\u2190", "\u221F", "\u2194", "\u25B2", "\u25BC",
};
constexpr std::string_view kDeleteGlyph = "\u2302";
constexpr std::string_view kUtf8Replacement = "\uFFFD";
// Outside UTF-8 every non-ASCII character may be drawn two columns wide (a GB terminal draws
// all of them so), so the one-column glyphs there are plain ASCII.
constexpr std::string_view kAsciiReplacement = "?";

constexpr std::string_view kPrintable =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
    "abcdefghijklmnopqrstuvwxyz{|}~";

// 87 lead bytes by 94 trail bytes, so the pair table has 8178 entries.
constexpr int kLeadCount = 0xF7 - 0xA1 + 1;
constexpr int kTrailCount = 0xFE - 0xA1 + 1;

}  // namespace

// The unknown state marks a pair not yet tried, so that a failed conversion is remembered too. The
// bytes have no terminator; length bounds them.
struct CellEncoder::PairEntry {
  enum class State : std::uint8_t { unknown, drawable, rejected };
  State state = State::unknown;
  std::uint8_t length = 0;
  std::uint8_t columns = 2;
  std::array<char, 8> bytes{};
};

// The second converter reads charset_, not the moved-from parameter, so charset_ must be declared
// before it.
CellEncoder::CellEncoder(TerminalCharset charset)
    : charset_(std::move(charset)),
      toUtf8_("UTF-8", "GB2312"),
      toCodeset_(charset_.codeset, "GB2312") {}

// Defined here because deleting the pair table needs PairEntry to be complete.
CellEncoder::~CellEncoder() = default;
CellEncoder::CellEncoder(CellEncoder&&) noexcept = default;
CellEncoder& CellEncoder::operator=(CellEncoder&&) noexcept = default;

std::string_view CellEncoder::replacement() const {
  return charset_.family == CharsetFamily::utf8 ? kUtf8Replacement : kAsciiReplacement;
}

std::string_view CellEncoder::single(std::uint8_t byte) const {
  // The table starts at the space, so 'A' (41) is at hex 21.
  if (byte >= 0x20 && byte <= 0x7E) return kPrintable.substr(byte - 0x20, 1);
  const bool utf8 = charset_.family == CharsetFamily::utf8;
  if (byte == 0x00) return " ";
  if (byte < 0x20) return utf8 ? kControlGlyphs[byte] : kAsciiReplacement;
  if (byte == 0x7F) return utf8 ? kDeleteGlyph : kAsciiReplacement;
  return replacement();
}

std::optional<PairGlyph> CellEncoder::pair(std::uint8_t lead, std::uint8_t trail) {
  // This test must come before lookUp, which subtracts A1 from both bytes without checking them.
  if (!isPairLead(lead) || !isPairTrail(trail)) return std::nullopt;
  const PairEntry& entry = lookUp(lead, trail);
  if (entry.state != PairEntry::State::drawable) return std::nullopt;
  return PairGlyph{std::string_view(entry.bytes.data(), entry.length), entry.columns};
}

const CellEncoder::PairEntry& CellEncoder::lookUp(std::uint8_t lead, std::uint8_t trail) {
  // Allocated at the first pair. make_unique initialises the entries, so they all start as
  // unknown.
  if (!pairs_) pairs_ = std::make_unique<PairEntry[]>(kLeadCount * kTrailCount);
  // One row of 94 per lead byte: B0 A1 is entry 15 * 94 + 0 = 1410.
  PairEntry& entry = pairs_[(lead - 0xA1) * kTrailCount + (trail - 0xA1)];
  if (entry.state == PairEntry::State::unknown) convertInto(lead, trail, entry);
  return entry;
}

void CellEncoder::convertInto(std::uint8_t lead, std::uint8_t trail, PairEntry& entry) {
  // Set first, so that every early return below leaves a final answer and the pair is not tried
  // again.
  entry.state = PairEntry::State::rejected;
  const char gb[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  const std::string_view source(gb, 2);
  std::string unicode;
  // Done for every family, so a pair without a Unicode form is rejected even where its own bytes
  // would be sent.
  if (!toUtf8_.convert(source, unicode)) return;
  const std::optional<char32_t> cp = decodeUtf8(unicode);
  if (!cp) return;

  std::string bytes;
  int columns = 2;
  switch (charset_.family) {
    case CharsetFamily::utf8:
      bytes = unicode;
      // The byte count cannot tell the width in UTF-8, so it is taken from the code point.
      columns = isWideCodePoint(*cp) ? 2 : 1;
      break;
    case CharsetFamily::gb:
      bytes.assign(source);  // a GB terminal draws every double-byte character two columns wide
      break;
    case CharsetFamily::other:
      if (!toCodeset_.convert(source, bytes)) return;
      columns = bytes.size() >= 2 ? 2 : 1;  // legacy double-byte sets: one column per byte
      break;
  }
  // Text too long for the entry is rejected whole, since a cut could split a character.
  if (bytes.size() > entry.bytes.size()) return;
  // iconv may hand back a control byte for an odd target; such a pair is not drawable.
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x20 || b == 0x7F) return;
  }
  bytes.copy(entry.bytes.data(), bytes.size());
  entry.length = static_cast<std::uint8_t>(bytes.size());
  entry.columns = static_cast<std::uint8_t>(columns);
  entry.state = PairEntry::State::drawable;
}

}  // namespace dmcal
