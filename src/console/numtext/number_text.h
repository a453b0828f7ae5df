// The text of numbers: what a print statement shows for a Single, and how a typed item is read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dmcal {

// At most 13 bytes: sign position, up to 7 digits, point, "E", sign, two exponent digits.
struct NumberText {
  char bytes[16];
  std::uint8_t length;
  const char* data() const { return bytes; }
  std::size_t size() const { return length; }
};

// The number text of a finite value (no trailing space).
NumberText formatSingle(float value);

// Outcome of reading one numeric item.
struct NumberItem {
  // The errors an item reports, by the run-time's error numbers.
  static constexpr std::uint8_t kOverflow = 6;
  static constexpr std::uint8_t kTypeMismatch = 13;

  float value = 0.0f;
  std::uint8_t terminator = 0;  // next byte after the item, upper-cased; 0 at the end of the line
  std::uint8_t error = 0;       // 0, kOverflow or kTypeMismatch
};

// Reads one numeric item from a NUL-terminated line starting at `position`, and moves
// `position` just after the terminator (on error it is left unspecified). Pure: reports errors
// in the result rather than raising them, so the caller decides whether they are caught.
NumberItem readNumberItem(const std::uint8_t* line, std::size_t& position);

}  // namespace dmcal
