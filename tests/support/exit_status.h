// How a run of the program ended: its exit code or the signal that ended it.
#pragma once

#include <ostream>
#include <string>

namespace dmcal::test {

struct ExitStatus {
  bool exited = false;  // exited with `code`; otherwise ended by `signal`
  int code = 0;
  int signal = 0;
  friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
  static ExitStatus withCode(int code) { return ExitStatus{true, code, 0}; }
  static ExitStatus bySignal(int signal) { return ExitStatus{false, 0, signal}; }
};

inline std::string toString(const ExitStatus& s) {
  return (s.exited ? "exit " : "signal ") + std::to_string(s.exited ? s.code : s.signal);
}

inline void PrintTo(const ExitStatus& s, std::ostream* os) {
  *os << toString(s);
}

}  // namespace dmcal::test
