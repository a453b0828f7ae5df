// UTF-8 helpers the terminal layers share: encoding a code point, reading one, and the column
// width a terminal gives it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dmcal {

void appendUtf8(char32_t codePoint, std::string& out);

// Number of bytes a UTF-8 sequence that starts with `lead` has (1 to 4); 0 for a byte that
// cannot start one (a continuation byte, C0, C1, F5-FF).
int utf8SequenceLength(std::uint8_t lead);

// The code point of exactly one complete, well-formed UTF-8 sequence (no overlong forms, no
// surrogates, nothing above U+10FFFF); nullopt otherwise.
std::optional<char32_t> decodeUtf8(std::string_view sequence);

// True for the characters that terminals draw two columns wide (the East Asian wide and
// full-width ranges). Ambiguous-width characters count as narrow, as xterm and most terminals
// draw them by default.
bool isWideCodePoint(char32_t codePoint);

}  // namespace dmcal
