// The progress line's text from its figures, and the controls it is drawn with, read from the
// system's compiled terminfo entries and from entries a test puts in folders of its own.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch_directory.h"
#include "support/test_files.h"
#include "workbench/line_controls.h"
#include "workbench/progress.h"

namespace dmcal::test {
namespace {

using workbench::LineControls;
using workbench::ProgressFigures;

// Pages and share keep their defaults, so the plain text shows bytes and has no percentage;
// withPages and withShare add those parts.
ProgressFigures figures(std::uint64_t rows, std::uint64_t bytes, std::int64_t ms) {
  ProgressFigures f;
  f.rows = rows;
  f.bytes = bytes;
  f.elapsedMs = ms;
  return f;
}

// Takes the figures by value and returns the changed copy, so calls can nest. The percentage is at
// / size, but the pace counts only from start: 200, 600, 1000 after 4 s gives 60%, and the
// remaining 400 at 400 per 4 s gives 0:04.
ProgressFigures withShare(ProgressFigures f, long long start, long long at, long long size) {
  f.share = ProgressFigures::Share{start, at, size};
  return f;
}

// A page count takes the place of the byte count in the text: the 9999 bytes of the case with one
// page don't appear.
ProgressFigures withPages(ProgressFigures f, long pages) {
  f.pages = pages;
  return f;
}

TEST(ProgressText, ShowsTheFiguresAndFitsTheWidth) {
  struct Case {
    ProgressFigures figures;
    std::size_t width;
    std::string text;
  };
  // Rates are cut, not rounded: 1 row in 1500 ms shows 0 rows/s and 10 rows in 4 s show 2. A size
  // of 0 drops the share altogether. The full text of the width 48 case has 49 characters, so one
  // too many already costs the name.
  const Case cases[] = {
      {figures(0, 0, 0), 200, "dmcal: 0 rows read, 0 B written in 0:00 (0 rows/s)"},
      {figures(1, 1023, 1500), 200, "dmcal: 1 row read, 1023 B written in 0:01 (0 rows/s)"},
      {figures(3000, 1536, 2000), 200,
       "dmcal: 3000 rows read, 1.5 KiB written in 0:02 (1500 rows/s)"},
      {figures(7, 5 << 20, 3723000), 200,
       "dmcal: 7 rows read, 5.0 MiB written in 1:02:03 (0 rows/s)"},
      {withPages(figures(4507, 9999, 10000), 1), 200,
       "dmcal: 4507 rows read, 1 page written in 0:10 (450 rows/s)"},
      // The time left is the rest at the pace so far, rounded up to a whole second.
      {withShare(withPages(figures(4507, 0, 10000), 180), 0, 500, 1000), 200,
       "dmcal: 4507 rows read, 180 pages written in 0:10 (450 rows/s); 50%, 0:10 left"},
      {withShare(figures(10, 0, 1000), 0, 999, 1000), 200,
       "dmcal: 10 rows read, 0 B written in 0:01 (10 rows/s); 99%, 0:01 left"},
      // Reading began inside the file (standard input from a file read in part before).
      {withShare(figures(10, 0, 4000), 200, 600, 1000), 200,
       "dmcal: 10 rows read, 0 B written in 0:04 (2 rows/s); 60%, 0:04 left"},
      // Nothing taken yet: no pace to tell the rest by; a file grown since: all of it.
      {withShare(figures(0, 0, 0), 0, 0, 1000), 200,
       "dmcal: 0 rows read, 0 B written in 0:00 (0 rows/s); 0%"},
      {withShare(figures(5, 0, 1000), 0, 1200, 1000), 200,
       "dmcal: 5 rows read, 0 B written in 0:01 (5 rows/s); 100%, 0:00 left"},
      {withShare(figures(5, 0, 1000), 0, 10, 0), 200,
       "dmcal: 5 rows read, 0 B written in 0:01 (5 rows/s)"},
      // A narrow terminal: the name goes first, then the end.
      {figures(1, 1, 1000), 48, "1 row read, 1 B written in 0:01 (1 rows/s)"},
      {figures(1, 1, 1000), 20, "1 row read, 1 B writ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(workbench::progressText(c.figures, c.width), c.text);
  }
}

// ---- Line controls ----------------------------------------------------------------------------

std::optional<std::string> systemEntry(const std::string& term) {
  // Looks only under the first letter, not the hexadecimal code, and takes an empty read as no
  // entry, going on to the next folder.
  for (const std::string& folder : workbench::terminfoFolders()) {
    std::string bytes = readFile(folder + "/" + term.substr(0, 1) + "/" + term);
    if (!bytes.empty()) return bytes;
  }
  return std::nullopt;
}

// Two absent values are equal and one absent value differs from any present one; past this line
// both can be dereferenced.
bool same(const std::optional<LineControls>& a, const std::optional<LineControls>& b) {
  if (!a || !b) return !a && !b;
  return a->toStart == b->toStart && a->clearToEnd == b->clearToEnd;
}

TEST(LineControls, FromTheSystemsEntries) {
  struct Case {
    const char* term;
    std::optional<LineControls> controls;
  };
  const Case cases[] = {
      {"xterm-256color", LineControls{"\r", "\x1b[K"}},
      {"vt100", LineControls{"\r", "\x1b[K"}},  // its el's padding $<3> left out
      {"vt52", LineControls{"\r", "\x1bK"}},
      {"dumb", std::nullopt},  // no el
  };
  for (const Case& c : cases) {
    // An unknown terminal gets the same controls as xterm, so without this check a missing entry
    // could pass with nothing read.
    if (!systemEntry(c.term)) {
      ADD_FAILURE() << "no terminfo entry " << c.term << " on this system";
      continue;
    }
    EXPECT_TRUE(same(workbench::lineControls(c.term, workbench::terminfoFolders()), c.controls))
        << c.term;
  }
  // A name goes into a file path, so an empty one or one with a slash gives no controls, not even
  // the fallback.
  for (const char* none : {"", "../x/xterm-256color"}) {
    EXPECT_FALSE(workbench::lineControls(none, workbench::terminfoFolders())) << none;
  }
  // A usable name without an entry falls back to the xterm controls, unlike dumb, whose entry
  // exists but has no el.
  EXPECT_TRUE(same(workbench::lineControls("no-such-terminal", workbench::terminfoFolders()),
                   LineControls{"\r", "\x1b[K"}));
  EXPECT_FALSE(workbench::lineControls(nullptr, workbench::terminfoFolders()));
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next lookup reads it. An existing file is replaced.
void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The first folder with an entry decides, under the entry's first letter or its hexadecimal
// code; an entry cut short is no entry.
TEST(LineControls, TheFirstFolderWithTheEntryDecides) {
  const std::optional<std::string> xterm = systemEntry("xterm-256color");
  const std::optional<std::string> dumb = systemEntry("dumb");
  ASSERT_TRUE(xterm && dumb);
  ScratchDirectory scratch;
  const std::string first = scratch.file("first"), second = scratch.file("second");
  // Declared after scratch and so destroyed before it; the folders also go when an ASSERT leaves
  // the test early.
  const struct Folders {
    std::string first, second;
    ~Folders() {
      std::filesystem::remove_all(first);
      std::filesystem::remove_all(second);
    }
  } removed{first, second};
  // Parents come before their subfolders because mkdir makes one level at a time. 78 is the
  // hexadecimal code of 'x'.
  for (const std::string& folder : {first, second, first + "/x", second + "/78"}) {
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0) << folder;
  }
  const std::string inFirst = first + "/x/xterm-256color";
  const std::string inSecond = second + "/78/xterm-256color";
  writeFile(inSecond, *xterm);
  const std::vector<std::string> folders = {first, second};
  EXPECT_TRUE(
      same(workbench::lineControls("xterm-256color", folders), LineControls{"\r", "\x1b[K"}));
  // The path alone names the entry, so dumb's bytes now answer for xterm-256color: no controls,
  // though the second folder still holds a full entry.
  writeFile(inFirst, *dumb);
  EXPECT_FALSE(workbench::lineControls("xterm-256color", folders));
  // Half an entry in the first folder also ends in no controls, not in those of the second folder.
  writeFile(inFirst, xterm->substr(0, xterm->size() / 2));
  EXPECT_FALSE(workbench::lineControls("xterm-256color", folders));
}

TEST(LineControls, FoldersInTerminfosOrder) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  // The environment belongs to the whole process, so the old values are copied before setenv can
  // invalidate getenv's pointers; nullopt keeps unset apart from empty.
  std::vector<Saved> saved;
  for (const char* name : {"TERMINFO", "HOME", "TERMINFO_DIRS"}) {
    const char* value = ::getenv(name);
    saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
  }
  ::setenv("TERMINFO", "/own", 1);
  ::setenv("HOME", "/home/user", 1);
  ::setenv("TERMINFO_DIRS", "/listed::/after", 1);
  // The empty item between the two colons of TERMINFO_DIRS stands for the system's own folders,
  // which therefore come between /listed and /after.
  const std::vector<std::string> expected = {
      "/own",          "/home/user/.terminfo", "/listed", "/etc/terminfo",
      "/lib/terminfo", "/usr/share/terminfo",  "/after"};
  EXPECT_EQ(workbench::terminfoFolders(), expected);
  ::unsetenv("TERMINFO");
  ::unsetenv("TERMINFO_DIRS");
  // HOME is still set here; without TERMINFO_DIRS the system's folders follow it directly.
  EXPECT_EQ(workbench::terminfoFolders(),
            (std::vector<std::string>{"/home/user/.terminfo", "/etc/terminfo", "/lib/terminfo",
                                      "/usr/share/terminfo"}));
  // The checks above are EXPECT, not ASSERT, so a failed one still reaches this restoring loop.
  for (const Saved& s : saved) {
    if (s.value) {
      ::setenv(s.name, s.value->c_str(), 1);
    } else {
      ::unsetenv(s.name);
    }
  }
}

}  // namespace
}  // namespace dmcal::test
