// The control sequences a terminal's terminfo entry holds for what the program does, expanded
// for every parameter inside a rows x columns terminal, read here through the terminal library
// (setupterm, tigetstr, tiparm), independently of the program.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace dmcal::test {

class EntrySequences {
 public:
  // nullopt when terminfo does not know `term` (or it is empty).
  static std::optional<EntrySequences> read(const std::string& term, int rows, int columns);

  // The length of the entry's sequence at the start of `bytes` (the longest, with the pad
  // characters its padding may add), or 0 when none starts there.
  std::size_t lengthAt(std::string_view bytes) const;

  bool addressable() const { return addressable_; }
  bool setsCursorShape() const { return setsCursorShape_; }  // Ss
  // The expanded string of a capability without parameters, or with one; "" when the entry
  // lacks it.
  static std::string plain(const std::string& term, const char* name);
  static std::string withParameter(const std::string& term, const char* name, int parameter);

 private:
  void add(std::string expanded);

  bool addressable_ = false;
  bool setsCursorShape_ = false;
  std::unordered_set<std::string> sequences_;  // padding taken out
  std::unordered_set<std::string> padded_;     // those that had padding
  std::size_t longest_ = 0;
};

}  // namespace dmcal::test
