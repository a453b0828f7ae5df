/*
 * Expands a capability string in one left-to-right pass, copying plain characters and letting each
 * % operator act on the output, the two parameters or a stack of ints. Operators share one read
 * position, so those with operands or branches move it on themselves. A false from any of them
 * ends the run with nullopt, and the partial output is dropped. Each call builds its own machine,
 * so nothing carries over between expansions.
 */
#include "console/platform/screen/parameter_string.h"

#include <array>
#include <vector>

namespace dmcal {
namespace {

// The expansion's machine: its parameters, its stack, where it reads, and whether it is
// skipping the branch of a conditional that was not taken.
class Expansion {
 public:
  Expansion(std::string_view text, int p1, int p2) : text_(text), parameters_{p1, p2} {}

  std::optional<std::string> run() {
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c != '%') {
        out_ += c;
        continue;
      }
      if (at_ == text_.size() || !operation(text_[at_++])) return std::nullopt;
    }
    return out_;
  }

 private:
  bool operation(char op) {
    switch (op) {
      case '%':
        out_ += '%';
        return true;
      case 'd':
        out_ += std::to_string(pop());
        return true;
      case 'c':
        out_ += static_cast<char>(pop());
        return true;
      case 'i':
        // Changes the parameters in place, so only a later %p sees it: 4 and 9 are then pushed as
        // 5 and 10.
        ++parameters_[0];
        ++parameters_[1];
        return true;
      case 'p':
        return pushParameter();
      case '{':
        return pushConstant();
      case '?':
        return true;
      case 't':
        if (pop() == 0) return skip(true);
        return true;
      case 'e':
        // Reached only after a taken branch, since a false %t jumps past its %e; the rest up to %;
        // is passed over.
        return skip(false);
      case ';':
        return true;
      default:
        return binary(op);
    }
  }

  bool pushParameter() {
    if (at_ == text_.size()) return false;
    const int n = text_[at_++] - '0';
    if (n < 1 || n > 9) return false;
    // %p3 to %p9 are valid but have no value here, so they push 0.
    stack_.push_back(n <= 2 ? parameters_[static_cast<std::size_t>(n - 1)] : 0);
    return true;
  }

  bool pushConstant() {
    int value = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      value = value * 10 + (text_[at_++] - '0');
      // Checked at each digit, so the next value * 10 + 9 cannot overflow an int.
      if (value > 1'000'000) return false;
    }
    if (at_ == text_.size() || text_[at_++] != '}') return false;
    stack_.push_back(value);
    return true;
  }

  bool binary(char op) {
    // The right operand was pushed last: %p1%{1}%- with p1 = 5 gives b = 1, a = 5 and pushes 4.
    const int b = pop();
    const int a = pop();
    switch (op) {
      case '+':
        stack_.push_back(a + b);
        return true;
      case '-':
        stack_.push_back(a - b);
        return true;
      case '*':
        stack_.push_back(a * b);
        return true;
      case '/':
        stack_.push_back(b == 0 ? 0 : a / b);
        return true;
      case 'm':
        stack_.push_back(b == 0 ? 0 : a % b);
        return true;
      case '=':
        stack_.push_back(a == b);
        return true;
      case '>':
        stack_.push_back(a > b);
        return true;
      case '<':
        stack_.push_back(a < b);
        return true;
      case 'A':
        stack_.push_back(a != 0 && b != 0);
        return true;
      case 'O':
        stack_.push_back(a != 0 || b != 0);
        return true;
    }
    return false;
  }

  // Past the branch not taken: after %t to its %e (else) or %; (end), after %e to its %;,
  // passing over nested conditionals whole.
  bool skip(bool toElse) {
    int depth = 0;
    while (at_ < text_.size()) {
      if (text_[at_++] != '%' || at_ == text_.size()) continue;
      // Taking the operator along with its % keeps a skipped %%; from being read as the end %;.
      const char op = text_[at_++];
      if (op == '?') {
        ++depth;
      } else if (op == ';') {
        // Tested before the decrement: a nested %; finds 1 and goes on, the conditional's own
        // finds 0.
        if (depth-- == 0) return true;
      } else if (op == 'e' && depth == 0 && toElse) {
        return true;
      }
    }
    return false;
  }

  // An empty stack gives 0, as the terminal library's does.
  int pop() {
    if (stack_.empty()) return 0;
    const int top = stack_.back();
    stack_.pop_back();
    return top;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::array<int, 2> parameters_;
  std::vector<int> stack_;
  std::string out_;
};

}  // namespace

std::optional<std::string> expandParameters(std::string_view capability, int p1, int p2) {
  return Expansion(capability, p1, p2).run();
}

}  // namespace dmcal
