// The start-up question about the cursor, and the terminal's answers to it among the bytes read
// from the terminal, which may hold keys typed meanwhile. The question is DECRQSS for DECSCUSR
// (DCS $ q SP q ST: which cursor shape is set), then a primary device attributes request
// (CSI c), which every terminal answers: its answer ends the wait even where the first has none.
// Only the answers are looked for here; every byte still goes to the key decoder, which drops
// the answers as no key wherever they come (key_decoder.h), late ones too.
#pragma once

#include <optional>
#include <string_view>

namespace dmcal {

inline constexpr std::string_view kCursorShapeQuestion =
    "\x1bP$q q\x1b\\"
    "\x1b[c";

struct TerminalAnswers {
  // The DECSCUSR number of the shape set (0 to 6), from a valid answer DCS 1 $ r Ps SP q ST;
  // nullopt where there is none, or it says the request was invalid (DCS 0 $ r ... ST).
  std::optional<int> cursorShape;
  // The device attributes answer (CSI ? ... c) has come: nothing more is answered.
  bool complete = false;
};

TerminalAnswers findAnswers(std::string_view bytes);

}  // namespace dmcal
