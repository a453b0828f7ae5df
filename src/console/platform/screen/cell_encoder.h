// Cell bytes to terminal bytes. A cell byte never reaches the terminal as a control character:
// 20-7E go as themselves, 00-1F and 7F as the PC's glyphs for them, a GB2312 pair in two
// adjacent cells as one character, and any other byte as a replacement glyph one column wide.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "console/platform/screen/screen_grid.h"
#include "text/iconv_converter.h"
#include "text/terminal_charset.h"

namespace dmcal {

// How a GB2312 pair is drawn: its bytes in the terminal's charset and how many columns the
// terminal advances for them. A one-column character (a Greek letter, a box-drawing line) is
// followed by a blank so that the pair still fills its two cells.
struct PairGlyph {
  std::string_view bytes;
  int columns = 2;
};

class CellEncoder {
 public:
  explicit CellEncoder(TerminalCharset charset);
  ~CellEncoder();
  CellEncoder(CellEncoder&&) noexcept;
  CellEncoder& operator=(CellEncoder&&) noexcept;

  // The glyph of a byte drawn in a cell of its own; always one column. Bytes 80-FF here are
  // lone halves (or unassigned codes) and get the replacement glyph.
  std::string_view single(std::uint8_t byte) const;

  // The character of a lead and a trail byte; nullopt when GB2312 has no character there or the
  // terminal's charset cannot show it. Conversions are cached; iconv opens on the first pair.
  std::optional<PairGlyph> pair(std::uint8_t lead, std::uint8_t trail);

  std::string_view replacement() const;

 private:
  struct PairEntry;
  const PairEntry& lookUp(std::uint8_t lead, std::uint8_t trail);
  void convertInto(std::uint8_t lead, std::uint8_t trail, PairEntry& entry);

  TerminalCharset charset_;
  IconvConverter toUtf8_;               // decides whether GB2312 has the pair, and its Unicode form
  IconvConverter toCodeset_;            // for CharsetFamily::other only
  std::unique_ptr<PairEntry[]> pairs_;  // allocated on the first pair
};

}  // namespace dmcal
