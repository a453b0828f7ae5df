// What a terminal needs for a line redrawn in place: a return to the start of the line and a
// clear to its end (terminfo's cr and el), read from the compiled entry of the terminal TERM names,
// as the terminfo library would find it. The workbench never loads that library (a batch run must
// not pay for it); an entry's two strings are all the progress line needs.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dmcal::workbench {

struct LineControls {
  std::string toStart;     // cr
  std::string clearToEnd;  // el
};

// The folders searched for an entry, in terminfo's order: $TERMINFO, ~/.terminfo, the folders of
// $TERMINFO_DIRS (an empty one is the system's), then the system's own.
std::vector<std::string> terminfoFolders();

// The controls of `term`'s entry in the first of `folders` that has one; none for an unset TERM,
// an entry that cannot be read, a printing terminal (hc), a generic one (gn, such as "dialup") or
// an entry without a clear to the end of the line ("dumb"). A terminal with no entry here is
// taken for the ECMA-48 terminal that every terminal emulator is (CR, and CSI K for el), as the
// program's screen takes it for an xterm.
std::optional<LineControls> lineControls(const char* term, const std::vector<std::string>& folders);

}  // namespace dmcal::workbench
