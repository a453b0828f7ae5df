#include "picture/isolated_text.h"

#include <vector>

namespace dmcal::picture {
namespace {

// The directional formatting characters, all three bytes in UTF-8: E2 80 AA-AE (LRE, RLE, PDF,
// LRO, RLO) and E2 81 A6-A9 (LRI, RLI, FSI, PDI).
constexpr char kIsolate[] = "\u2068";
constexpr char kPopIsolate[] = "\u2069";
constexpr char kPopFormatting[] = "\u202C";

enum class Control : unsigned char { none, push, pop, isolate, popIsolate };

Control controlAt(std::string_view text, std::size_t at) {
  if (at + 3 > text.size() || text[at] != '\xE2') return Control::none;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  const auto third = static_cast<unsigned char>(text[at + 2]);
  if (second == 0x80 && third >= 0xAA && third <= 0xAE) {
    return third == 0xAC ? Control::pop : Control::push;
  }
  if (second == 0x81 && third >= 0xA6 && third <= 0xA9) {
    return third == 0xA9 ? Control::popIsolate : Control::isolate;
  }
  return Control::none;
}

}  // namespace

std::string isolatedText(std::string_view utf8) {
  std::string text = kIsolate;
  // What the text has opened, innermost last: true for an isolate, false for an embedding or
  // override. A pop that matches nothing is left out: the isolate is the text's to close.
  std::vector<bool> open;
  for (std::size_t at = 0; at < utf8.size();) {
    const Control control = controlAt(utf8, at);
    bool keep = true;
    switch (control) {
      case Control::push:
      case Control::isolate:
        open.push_back(control == Control::isolate);
        break;
      case Control::pop:
        keep = !open.empty() && !open.back();
        if (keep) open.pop_back();
        break;
      case Control::popIsolate: {
        // Closes the embeddings inside the isolate it ends, as the bidirectional algorithm does.
        std::size_t isolate = open.size();
        while (isolate > 0 && !open[isolate - 1]) --isolate;
        keep = isolate > 0;
        if (keep) open.resize(isolate - 1);
        break;
      }
      case Control::none:
        break;
    }
    const std::size_t length = control == Control::none ? 1 : 3;
    if (keep) text.append(utf8.substr(at, length));
    at += length;
  }
  for (auto it = open.rbegin(); it != open.rend(); ++it) text += *it ? kPopIsolate : kPopFormatting;
  return text += kPopIsolate;
}

}  // namespace dmcal::picture
