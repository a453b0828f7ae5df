/*
 * Checks a recorded byte log against recorded cell grids by playing it into an emulated terminal.
 * Dump records are parsed first. The replay then feeds one screen each record's share of the log
 * in turn and compares the whole screen after each share, so records must be in the order their
 * frames were sent. Comparison functions return an empty string for agreement and otherwise a
 * description of the first difference, which the replay extends with both pictures.
 */
#include "grid_replay.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

#include "support/test_files.h"
#include "terminal_bytes.h"

namespace dmcal::test {

namespace {

// Code page 437's pictures for 01-1F, in UTF-8 (00 is drawn as a blank).
constexpr std::array<std::string_view, 32> kPcGlyphs = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};
// Kept apart from the table, which ends at 1F, because 7F is the one glyph above it.
constexpr std::string_view kHouse = "⌂";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// GB2312 pairs to UTF-8 with the system's own converter, independent of the program's.
class Gb2312 {
 public:
  Gb2312() : cd_(iconv_open("UTF-8", "GB2312")) {}
  ~Gb2312() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  // A copy would close the same conversion descriptor a second time.
  Gb2312(const Gb2312&) = delete;
  Gb2312& operator=(const Gb2312&) = delete;

  // Gives nothing when the converter refuses the pair; the caller then expects replacement
  // characters instead.
  std::optional<std::string> pair(std::uint8_t lead, std::uint8_t trail) {
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 2, outLeft = sizeof out;
    // Returns the descriptor to its initial state, so an earlier refused pair cannot influence
    // this one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // A result other than -1 counts irreversible conversions and is no error, so the unread input
    // is checked as well.
    if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        inLeft != 0) {
      return std::nullopt;
    }
    return std::string(out, static_cast<std::size_t>(outPtr - out));
  }

 private:
  iconv_t cd_;
};

bool isLead(std::uint8_t b) {
  return b >= 0xA1 && b <= 0xF7;
}
bool isTrail(std::uint8_t b) {
  return b >= 0xA1 && b <= 0xFE;
}

std::string hex(std::uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 0xF]};
}

std::string at(int row, int column) {
  std::ostringstream s;
  s << "row " << row << ", column " << column;
  return s.str();
}

// What the cells of one row should show, unit by unit.
std::string compareRow(const EmulatedScreen& screen, const GridRecord& grid, int row, int columns,
                       Gb2312& gb) {
  // The step depends on what was found: two columns for a pair, one for a single byte.
  for (int c = 1; c <= columns;) {
    const std::uint8_t b = grid.byte(row, c);
    const EmulatedScreen::CellText shown = screen.cell(row, c);
    // Only default against non-default is compared, not which colours are shown; bold or blink
    // also counts as non-default.
    const bool normal = grid.attr(row, c) == 0x07;
    if (shown.defaultColours != normal) return at(row, c) + ": colours";
    // Two adjacent high bytes are a pair only if the grid marks them so. The column test also
    // keeps a pair cut by the last visible column out of this branch, so its first half is checked
    // below as a lone byte.
    if (grid.pairStart(row, c) && isLead(b) && c + 1 <= columns && isTrail(grid.byte(row, c + 1))) {
      const std::optional<std::string> character = gb.pair(b, grid.byte(row, c + 1));
      if (character) {
        if (shown.chars != *character) {
          return at(row, c) + ": pair " + hex(b) + hex(grid.byte(row, c + 1)) + " shows \"" +
                 shown.chars + "\", not \"" + *character + "\"";
        }
        // A wide character covers both cells; a narrow one is followed by a blank.
        const EmulatedScreen::CellText right = screen.cell(row, c + 1);
        // The screen reports width 0 for the right half of a wide character, while a blank cell
        // reads as a space.
        const bool filled = shown.width == 2 ? right.width == 0 : right.chars == " ";
        if (!filled) return at(row, c + 1) + ": right half of a pair";
        c += 2;
        continue;
      }
      // The converter knows no such character, so each of the two bytes must show its own
      // replacement character, one cell wide.
      for (int k = c; k <= c + 1; ++k) {
        if (screen.cell(row, k).chars != kReplacement || screen.cell(row, k).width != 1) {
          return at(row, k) + ": undrawable pair byte " + hex(grid.byte(row, k)) + " shows \"" +
                 screen.cell(row, k).chars + "\"";
        }
      }
      c += 2;
      continue;
    }
    const std::string want = glyphOf(b);
    if (shown.chars != want || shown.width != 1) {
      return at(row, c) + ": byte " + hex(b) + " shows \"" + shown.chars + "\" (width " +
             std::to_string(shown.width) + "), not \"" + want + "\"";
    }
    ++c;
  }
  return {};
}

}  // namespace

// The grid's rows with each byte as its glyph, pairs left as bytes: for failure messages.
std::string gridText(const GridRecord& grid) {
  std::string text;
  for (int row = 1; row <= grid.rows; ++row) {
    std::string line;
    for (int column = 1; column <= grid.columns; ++column) {
      const std::uint8_t b = grid.byte(row, column);
      // High bytes become escapes such as \xB0, so a line with pairs is longer than the grid is
      // wide.
      line += b >= 0x80 ? "\\x" + hex(b) : glyphOf(b);
    }
    // On a blank row the search finds nothing and returns npos; adding 1 wraps to 0, so the whole
    // line is erased and only the newline stays.
    text.append(line.erase(line.find_last_not_of(' ') + 1)).push_back('\n');
  }
  return text;
}

std::string glyphOf(std::uint8_t byte) {
  if (byte < 0x20) return std::string(kPcGlyphs[byte]);
  if (byte < 0x7F) return std::string(1, static_cast<char>(byte));
  if (byte == 0x7F) return std::string(kHouse);
  return std::string(kReplacement);
}

// A record is a text header line, the raw cells and a closing newline. On success `error` is left
// untouched, so the caller should pass it in empty.
std::vector<GridRecord> readGridDump(const std::string& path, std::string& error) {
  const std::string data = readFile(path);
  std::vector<GridRecord> records;
  std::size_t pos = 0;
  while (pos < data.size()) {
    const std::size_t eol = data.find('\n', pos);
    if (eol == std::string::npos) {
      error = "torn record header";
      break;
    }
    std::istringstream header(data.substr(pos, eol - pos));
    std::string tag;
    GridRecord r;
    header >> tag >> r.rows >> r.columns >> r.cursorRow >> r.cursorColumn >> r.cursorShape >>
        r.frameBytes;
    // Three bytes per cell: a grid of 25 by 80 takes 6000. The length has to be counted, since a
    // cell byte may itself equal a newline.
    const std::size_t size = 3 * static_cast<std::size_t>(r.rows) * r.columns;
    // The length test comes before the look at the closing newline, which would otherwise read
    // past the data.
    if (tag != "DMCAL-GRID" || !header || eol + 1 + size + 1 > data.size() ||
        data[eol + 1 + size] != '\n') {
      error = "malformed record at byte " + std::to_string(pos);
      break;
    }
    r.cells.assign(data.begin() + static_cast<std::ptrdiff_t>(eol + 1),
                   data.begin() + static_cast<std::ptrdiff_t>(eol + 1 + size));
    records.push_back(std::move(r));
    pos = eol + 1 + size + 1;
  }
  return records;
}

std::string compareWithGrid(const EmulatedScreen& screen, const GridRecord& grid) {
  // A grid and a screen of different sizes are compared only where they overlap.
  const int rows = std::min(grid.rows, screen.rows());
  const int columns = std::min(grid.columns, screen.columns());
  Gb2312 gb;
  for (int row = 1; row <= rows; ++row) {
    if (std::string diff = compareRow(screen, grid, row, columns, gb); !diff.empty()) return diff;
  }
  // Whatever lies beyond the grid stays blank.
  for (int row = 1; row <= screen.rows(); ++row) {
    // With a 25 by 80 grid on a 50 by 132 screen, row 3 is checked from column 81 and row 26 from
    // column 1.
    for (int column = row <= rows ? columns + 1 : 1; column <= screen.columns(); ++column) {
      if (screen.cell(row, column).chars != " ") return at(row, column) + ": beyond the grid";
    }
  }
  if (grid.cursorShape == 0) {
    if (screen.cursorVisible()) return "cursor shown while the grid hides it";
  } else {
    if (!screen.cursorVisible()) return "cursor hidden while the grid shows it";
    // A grid cursor outside the visible part is expected at the nearest edge: row 25 on a 20-row
    // screen becomes row 20.
    const int row = std::clamp(grid.cursorRow, 1, rows);
    const int column = std::clamp(grid.cursorColumn, 1, columns);
    if (screen.cursorRow() != row || screen.cursorColumn() != column) {
      return "cursor at " + at(screen.cursorRow(), screen.cursorColumn()) + ", not at " +
             at(row, column);
    }
    // Any other shape, such as 3, gives -1 and is not compared, since the terminal's default is
    // not known here.
    const int shape = grid.cursorShape == 1   ? VTERM_PROP_CURSORSHAPE_UNDERLINE
                      : grid.cursorShape == 2 ? VTERM_PROP_CURSORSHAPE_BLOCK
                                              : -1;
    if (shape >= 0 && screen.cursorShape() != shape) return "cursor shape";
  }
  return {};
}

std::string replayAgainstGrids(const std::string& log, const std::vector<GridRecord>& records,
                               int terminalRows, int terminalColumns,
                               const std::string& allowedTail) {
  auto screen = std::make_unique<EmulatedScreen>(terminalRows, terminalColumns);
  std::size_t fed = 0;  // bytes of the log played so far
  // The start-up question comes before every frame; what the screen answers is the program's.
  if (log.starts_with(kCursorShapeQuestion)) {
    screen->feed(kCursorShapeQuestion);
    // Dropped here so that the check at the end sees only replies provoked by the frames.
    screen->takeReplies();
    fed = kCursorShapeQuestion.size();
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    // `frameBytes` is a length, not an offset: frames of 100 and 40 bytes after a start at 0 end
    // at 100 and 140.
    const std::size_t end = fed + records[i].frameBytes;
    if (end > log.size()) return "record " + std::to_string(i) + ": frame beyond the log";
    screen->feed(std::string_view(log).substr(fed, end - fed));
    fed = end;
    if (std::string diff = compareWithGrid(*screen, records[i]); !diff.empty()) {
      return "present " + std::to_string(i) + " of " + std::to_string(records.size()) + ": " +
             diff + "\nscreen:\n" + screen->screenText() + "grid:\n" + gridText(records[i]);
    }
  }
  // The remainder must be empty or equal the allowed tail exactly; part of that tail is refused.
  // Without records, this covers everything after the opening question.
  const std::string_view tail = std::string_view(log).substr(fed);
  if (!tail.empty() && tail != allowedTail) {
    return std::to_string(tail.size()) + " bytes reached the terminal outside every frame";
  }
  // Replies pile up over all frames, so one check after the last is enough.
  if (!screen->takeReplies().empty()) return "the terminal was asked something";
  return {};
}

}  // namespace dmcal::test
