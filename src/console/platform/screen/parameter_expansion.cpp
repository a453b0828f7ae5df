/*
 * Expands a capability string in one left-to-right pass: literal text goes to the output, and %
 * codes work on a stack of ints. Conditionals keep no state of their own; a branch not taken is
 * jumped over by moving the read position. Codes in a skipped branch are therefore never checked,
 * while an unknown one that is reached gives nullopt.
 */
#include "console/platform/screen/parameter_expansion.h"

#include <vector>

namespace dmcal {
namespace {

// From just after a %t whose condition is false, or a %e reached from its then-part: to just
// after the %e (else-part, when `toElse`) or the %; that ends this conditional.
std::size_t skipBranch(std::string_view text, std::size_t at, bool toElse) {
  int depth = 0;
  for (; at + 1 < text.size(); ++at) {
    if (text[at] != '%') continue;
    const char c = text[++at];
    // A nested conditional's %e and %; must not end the outer skip, so depth counts the %? codes
    // still open.
    if (c == '?') ++depth;
    if (c == ';' && depth-- == 0) return at + 1;
    if (c == 'e' && depth == 0 && toElse) return at + 1;
  }
  return text.size();
}

}  // namespace

std::optional<std::string> expandParameters(std::string_view text, int p1, int p2) {
  int params[2] = {p1, p2};
  std::vector<int> stack;
  // An empty stack yields 0 rather than failing.
  const auto pop = [&] {
    const int top = stack.empty() ? 0 : stack.back();
    if (!stack.empty()) stack.pop_back();
    return top;
  };
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] != '%' || at + 1 == text.size()) {
      out += text[at++];
      continue;
    }
    const char c = text[at + 1];
    at += 2;
    switch (c) {
      case '%':
        out += '%';
        break;
      case 'i':
        // Only later %p pushes see the increment: %i%p1%d;%p2%d with 4 and 9 gives 5;10.
        ++params[0];
        ++params[1];
        break;
      case 'p':
        if (at == text.size() || (text[at] != '1' && text[at] != '2')) return std::nullopt;
        stack.push_back(params[text[at++] - '1']);
        break;
      case 'd':
        out += std::to_string(pop());
        break;
      case '{': {
        int value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
          value = value * 10 + (text[at++] - '0');
        }
        if (at == text.size() || text[at++] != '}') return std::nullopt;
        stack.push_back(value);
        break;
      }
      case '+':
      case '-':
      case '>':
      case '<':
      case '=': {
        // The right operand was pushed last, so it comes off first: %p1%{8}%- with p1 = 10 leaves
        // 2.
        const int right = pop();
        const int left = pop();
        stack.push_back(c == '+'   ? left + right
                        : c == '-' ? left - right
                        : c == '>' ? left > right
                        : c == '<' ? left < right
                                   : left == right);
        break;
      }
      case '?':
      case ';':
        break;
      case 't':
        if (pop() == 0) at = skipBranch(text, at, true);
        break;
      case 'e':
        // Reached by running through a then-part, so the else-part is passed over.
        at = skipBranch(text, at, false);
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

}  // namespace dmcal
