#include "console/lineedit/line_text.h"

#include <cstring>

namespace dmcal {
namespace {

constexpr int kTabStop = 8;
constexpr std::uint8_t kBlank = 0x20;

// ASCII digits and letters; every other byte, 80..FF included, separates words.
bool isWordByte(std::uint8_t byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= 'a' && byte <= 'z');
}

void setLength(LineText& text, int length) {
  text.line.length = length;
  text.line.text[length] = 0;
}

void removeAt(LineText& text, int position) {
  std::uint8_t* bytes = text.line.text;
  std::memmove(bytes + position, bytes + position + 1,
               static_cast<std::size_t>(text.length() - position - 1));
  setLength(text, text.length() - 1);
  text.markChanged(position);
}

}  // namespace

// Insert pushes the rest of the text right; overwrite grows the text only by what reaches past
// its end. A group that would pass the limit goes in not at all.
bool enterBytes(LineText& text, std::span<const std::uint8_t> bytes) {
  const int count = static_cast<int>(bytes.size());
  if (count == 0) return true;
  const int length =
      text.insert ? text.length() + count : std::max(text.length(), text.cursor + count);
  if (length > kMaxLineLength) return false;
  std::uint8_t* at = text.line.text + text.cursor;
  if (text.insert)
    std::memmove(at + count, at, static_cast<std::size_t>(text.length() - text.cursor));
  std::memcpy(at, bytes.data(), bytes.size());
  setLength(text, length);
  text.markChanged(text.cursor);
  text.cursor += count;
  return true;
}

bool moveLeft(LineText& text) {
  if (text.cursor > 0) --text.cursor;
  return true;
}

// At the end a blank is typed, so that Right can open room after the text.
bool moveRight(LineText& text) {
  if (text.cursor == text.length()) return enterBytes(text, std::span(&kBlank, 1));
  ++text.cursor;
  return true;
}

bool moveHome(LineText& text) {
  text.cursor = 0;
  return true;
}

bool moveEnd(LineText& text) {
  text.cursor = text.length();
  return true;
}

bool moveWordLeft(LineText& text) {
  const std::uint8_t* bytes = text.line.text;
  int position = text.cursor;
  while (position > 0 && !isWordByte(bytes[position - 1])) --position;
  while (position > 0 && isWordByte(bytes[position - 1])) --position;
  text.cursor = position;
  return true;
}

bool moveWordRight(LineText& text) {
  const std::uint8_t* bytes = text.line.text;
  int position = text.cursor;
  while (position < text.length() && isWordByte(bytes[position])) ++position;
  while (position < text.length() && !isWordByte(bytes[position])) ++position;
  text.cursor = position;
  return true;
}

bool eraseToEnd(LineText& text) {
  if (text.cursor == text.length()) return true;
  setLength(text, text.cursor);
  text.markChanged(text.cursor);
  return true;
}

bool eraseLine(LineText& text) {
  text.cursor = 0;
  return eraseToEnd(text);
}

bool deleteForward(LineText& text) {
  if (text.cursor < text.length()) removeAt(text, text.cursor);
  return true;
}

// At position 0 there is no byte before the cursor, so the one under it goes.
bool deleteBackward(LineText& text) {
  if (text.length() == 0) return true;
  if (text.cursor > 0) --text.cursor;
  removeAt(text, text.cursor);
  return true;
}

// Tab stops count text positions from the first byte of the line, not screen columns.
bool enterTab(LineText& text) {
  static constexpr std::uint8_t kBlanks[kTabStop] = {kBlank, kBlank, kBlank, kBlank,
                                                     kBlank, kBlank, kBlank, kBlank};
  const std::size_t count = static_cast<std::size_t>(kTabStop - text.cursor % kTabStop);
  return enterBytes(text, std::span(kBlanks, count));
}

bool toggleInsert(LineText& text) {
  text.insert = !text.insert;
  return true;
}

bool applyEdit(Action action, LineText& text) {
  switch (action) {
    case Action::moveLeft:
      return moveLeft(text);
    case Action::moveRight:
      return moveRight(text);
    case Action::moveHome:
      return moveHome(text);
    case Action::moveEnd:
      return moveEnd(text);
    case Action::moveWordLeft:
      return moveWordLeft(text);
    case Action::moveWordRight:
      return moveWordRight(text);
    case Action::eraseToEnd:
      return eraseToEnd(text);
    case Action::eraseLine:
      return eraseLine(text);
    case Action::deleteForward:
      return deleteForward(text);
    case Action::deleteBackward:
      return deleteBackward(text);
    case Action::enterTab:
      return enterTab(text);
    case Action::toggleInsert:
      return toggleInsert(text);
    default:
      return true;
  }
}

}  // namespace dmcal
