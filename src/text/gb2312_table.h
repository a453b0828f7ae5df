// GB2312 and Unicode, from a table compiled in (gb2312_rows.inc, generated from the native C
// library's iconv). The conversions between GB2312 and UTF-8 use it everywhere, so that every
// build shows and reads the same characters: the browser's C library converts from GB2312 only,
// reading it as GBK (codes that GB2312 leaves empty get characters, and A1A4 and A1AA other
// ones), and converts nothing into it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dmcal::gb2312 {

// The character of a lead and a trail byte; nullopt where GB2312 has none.
std::optional<char32_t> character(std::uint8_t lead, std::uint8_t trail);

// The two bytes of a character, lead first; nullopt where GB2312 has none.
std::optional<std::uint16_t> pairOf(char32_t character);

// Whole texts, as iconv converts them: false, with `out` unchanged, when any character of
// `text` is malformed, incomplete or has no form in the target.
bool toUtf8(std::string_view text, std::string& out);
bool fromUtf8(std::string_view text, std::string& out);

}  // namespace dmcal::gb2312
