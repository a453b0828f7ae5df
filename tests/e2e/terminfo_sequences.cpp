/*
 * Collects the byte strings a terminal entry can produce, so that raw output can be matched
 * against them. read() loads the entry, expands its capabilities for the arguments that fit the
 * given size and passes each result to add(), which strips padding and tracks the longest.
 * lengthAt() then works from the stored strings alone. The library keeps the loaded entry in the
 * global cur_term, so lookups must fall between a successful setUp() and del_curterm().
 */
#include "terminfo_sequences.h"

#include <algorithm>

// Last: the terminal library's header defines a macro for every capability's long name.
#include <term.h>

namespace dmcal::test {

namespace {

// tigetstr() answers (char*)-1 for a name that is no string capability and null for one the entry
// lacks; both become nullptr here.
const char* capability(const char* name) {
  const char* value = tigetstr(name);
  return value == nullptr || value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

bool setUp(const std::string& term) {
  // With a status pointer, setupterm() returns its failure instead of ending the process.
  int status = 0;
  return !term.empty() && setupterm(term.c_str(), -1, &status) == 0 && status == 1;
}

// The expansion with each $<...> taken out; `padded` tells whether there was one.
std::string withoutPadding(const std::string& text, bool& padded) {
  std::string out;
  padded = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = text.find("$<", pos);
    // A missing "$<" carries npos into end, so the next test covers both that and an unclosed
    // "$<": the remainder is kept as it stands.
    const std::size_t end = start == std::string::npos ? start : text.find('>', start);
    if (end == std::string::npos) {
      out.append(text, pos);
      break;
    }
    out.append(text, pos, start - pos);
    padded = true;
    pos = end + 1;
  }
  return out;
}

// The capability of `term` with padding taken out, expanded with `parameter` where there is one.
std::string expandedText(const std::string& term, const char* name, std::optional<int> parameter) {
  if (!setUp(term)) return {};
  std::string out;
  // Copied into out before del_curterm() frees the entry that text points into.
  if (const char* text = capability(name)) out = parameter ? tiparm(text, *parameter) : text;
  del_curterm(cur_term);
  bool padded = false;
  return withoutPadding(out, padded);
}

}  // namespace

std::optional<EntrySequences> EntrySequences::read(const std::string& term, int height, int width) {
  if (!setUp(term)) return std::nullopt;
  EntrySequences s;
  s.addressable_ = capability("cup") != nullptr && tigetflag("hc") <= 0;
  if (!s.addressable_) {
    // The teletype rendering: nothing but these, whatever the entry holds.
    for (const char* c : {"\r", "\n", "\b", "\a"}) s.add(c);
    del_curterm(cur_term);
    return s;
  }
  auto expand = [&](const char* name, auto... parameters) {
    if (const char* text = capability(name)) s.add(tiparm(text, parameters...));
  };
  for (const char* name : {"home", "cuu1", "cud1", "cuf1", "cub1", "cr", "ind", "clear", "ed", "el",
                           "sgr0", "bold", "blink", "civis", "cnorm", "cvvis", "Se", "bel"}) {
    expand(name);
  }
  // cup and csr count from 0, and a region's bottom is never above its top: 24 rows by 80 columns
  // give 1920 cup and 300 csr expansions.
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) expand("cup", r, c);
    for (int b = r; b < height; ++b) expand("csr", r, b);
  }
  for (int n = 1; n <= std::max(height, width); ++n) {
    if (n <= height) {
      expand("cuu", n);
      expand("cud", n);
    }
    if (n <= width) {
      expand("cuf", n);
      expand("cub", n);
      // hpa takes a column counted from 0, unlike the distances above, hence n - 1.
      expand("hpa", n - 1);
    }
  }
  for (int n = 0; n < 8; ++n) {
    expand("setaf", n);
    expand("setab", n);
    expand("Ss", n);
  }
  s.setsCursorShape_ = capability("Ss") != nullptr;
  // Where civis is DECTCEM's hide, DECTCEM's show alone undoes it.
  if (const char* civis = capability("civis");
      s.setsCursorShape_ && civis != nullptr && std::string_view(civis) == "\x1b[?25l") {
    s.add("\x1b[?25h");
  }
  del_curterm(cur_term);
  return s;
}

void EntrySequences::add(std::string expanded) {
  bool padded = false;
  std::string plain = withoutPadding(expanded, padded);
  if (plain.empty()) return;
  longest_ = std::max(longest_, plain.size());
  if (padded) padded_.insert(plain);
  sequences_.insert(std::move(plain));
}

std::size_t EntrySequences::lengthAt(std::string_view bytes) const {
  // Longest first, so a stored prefix cannot win: with "\x1b[m" and "\x1b[m\x0f" both stored, the
  // latter's bytes give 4, not 3.
  for (std::size_t n = std::min(longest_, bytes.size()); n > 0; --n) {
    const std::string candidate(bytes.substr(0, n));
    if (!sequences_.contains(candidate)) continue;
    if (padded_.contains(candidate)) {
      while (n < bytes.size() && bytes[n] == '\0') ++n;  // the pad characters
    }
    return n;
  }
  return 0;
}

std::string EntrySequences::plain(const std::string& term, const char* name) {
  return expandedText(term, name, std::nullopt);
}

std::string EntrySequences::withParameter(const std::string& term, const char* name,
                                          int parameter) {
  return expandedText(term, name, parameter);
}

}  // namespace dmcal::test
