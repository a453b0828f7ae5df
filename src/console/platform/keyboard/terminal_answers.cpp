/*
 * Searches the bytes twice, independently: for the first cursor shape report with a usable number,
 * and for a device attributes answer. Nothing is kept between calls, so an answer split over two
 * reads is found only when both parts are passed together.
 */
#include "console/platform/keyboard/terminal_answers.h"

namespace dmcal {

namespace {

constexpr std::string_view kShapeAnswerStart = "\x1bP1$r";
constexpr std::string_view kShapeAnswerEnd = " q\x1b\\";
constexpr std::string_view kAttributesStart = "\x1b[?";
constexpr int kLargestShape = 6;  // a steady bar

// The shape of an answer whose text (between "$r" and ST) is "Ps SP q".
std::optional<int> shapeOf(std::string_view answer) {
  // "6" gives 6; "12" passes here but fails the range test below.
  if (answer.empty() || answer.size() > 2) return std::nullopt;
  int shape = 0;
  for (char c : answer) {
    if (c < '0' || c > '9') return std::nullopt;
    shape = shape * 10 + (c - '0');
  }
  if (shape > kLargestShape) return std::nullopt;
  return shape;
}

// A device attributes answer starts at `at`: private parameters, then 'c'.
bool attributesAt(std::string_view bytes, std::size_t at) {
  for (std::size_t i = at + kAttributesStart.size(); i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == 'c') return true;
    if (!((c >= '0' && c <= '9') || c == ';')) return false;
  }
  // The bytes ran out before the 'c', so the answer does not count yet.
  return false;
}

}  // namespace

TerminalAnswers findAnswers(std::string_view bytes) {
  TerminalAnswers answers;
  for (std::size_t at = bytes.find(kShapeAnswerStart); at != std::string_view::npos;
       at = bytes.find(kShapeAnswerStart, at + 1)) {
    const std::size_t text = at + kShapeAnswerStart.size();
    // This end may belong to a later answer; the text is then longer than two characters, shapeOf
    // refuses it, and the next start is tried.
    const std::size_t end = bytes.find(kShapeAnswerEnd, text);
    if (end == std::string_view::npos) break;
    if (const std::optional<int> shape = shapeOf(bytes.substr(text, end - text))) {
      answers.cursorShape = shape;
      break;
    }
  }
  for (std::size_t at = bytes.find(kAttributesStart); at != std::string_view::npos;
       at = bytes.find(kAttributesStart, at + 1)) {
    if (attributesAt(bytes, at)) {
      answers.complete = true;
      break;
    }
  }
  return answers;
}

}  // namespace dmcal
