// Whole interactive runs under the terminals people use, each taken from its terminfo entry:
// only that entry's sequences reach the terminal (read back through terminfo here, not from the
// program's tables), the keys its entry names are understood, and the screen libvterm shows is
// the result screen. A terminal without cursor addressing (dumb) gets lines of text only; a TERM
// terminfo does not know, or none, gets the xterm-compatible sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "pty_session.h"
#include "terminal_bytes.h"
#include "terminfo_sequences.h"

namespace dmcal::test {
namespace {

std::vector<std::string> goldenRows(const std::string& name) {
  std::ifstream file(std::string(DMCAL_TEST_DATA) + "/" + name);
  std::vector<std::string> rows;
  for (std::string line; std::getline(file, line);) rows.push_back(line);
  return rows;
}

// The line editor waits on a "? " prompt; on a teletype the prompt's row is wherever the
// terminal has got to.
bool atPrompt(PtySession& run, const std::string& typed = "") {
  return run.waitFor([&](const PtySession& s) {
    return s.rowText(s.cursorRow()) == "? " + typed ||
           (typed.empty() && s.rowText(s.cursorRow()) == "?" && s.cursorColumn() == 3);
  });
}

// The cursor-shape sequences a run may send to `term` (Ss with each shape's number, and Se; the
// xterm-compatible ones where terminfo has no entry), and the one the run ends with: the shape
// the emulated terminal answered it had at start-up (a blinking block, 1), none where the entry
// sets no shapes.
struct CursorShapes {
  std::vector<std::string> all;
  std::string atEnd;

  static CursorShapes of(const std::string& term, bool known) {
    CursorShapes s;
    for (int n = 0; n <= 6; ++n) {
      s.all.push_back(known ? EntrySequences::withParameter(term, "Ss", n)
                            : "\x1b[" + std::to_string(n) + " q");
    }
    s.atEnd = s.all[1];
    if (known) s.all.push_back(EntrySequences::plain(term, "Se"));
    std::erase(s.all, "");
    return s;
  }

  // The last of them in `log`, "" when there is none; `end` is where it ends.
  std::string lastIn(const std::string& log, std::size_t& end) const {
    std::string last;
    std::size_t lastAt = 0;
    for (const std::string& sequence : all) {
      const std::size_t at = log.rfind(sequence);
      if (at != std::string::npos && (last.empty() || at > lastAt)) {
        last = sequence;
        lastAt = at;
      }
    }
    end = lastAt + last.size();
    return last;
  }
};

class TerminalEntries : public ::testing::TestWithParam<const char*> {};

TEST_P(TerminalEntries, WholeRunSendsOnlyTheEntrysSequencesAndShowsTheResult) {
  const std::string term = GetParam();
  PtyOptions options;
  options.path = DMCAL_BINARY;
  options.env = {{"LC_ALL", "C.UTF-8"}, {"TERM", term}};
  PtySession run(options);
  const std::optional<EntrySequences> entry = EntrySequences::read(term, 25, 80);
  const bool teletype = entry && !entry->addressable();
  // The left arrow as the entry has it (the xterm form where there is no entry).
  std::string left = entry ? EntrySequences::plain(term, "kcub1") : "\x1b[D";

  ASSERT_TRUE(atPrompt(run));
  if (left.empty()) {
    run.send("145");
  } else {
    run.send("x45");  // then back over the three and the x overwritten
    ASSERT_TRUE(atPrompt(run, "x45"));
    run.send(left + left + left + "1");
  }
  ASSERT_TRUE(atPrompt(run, "145"));
  run.send("\r");
  ASSERT_TRUE(atPrompt(run));
  run.send("145.6");
  ASSERT_TRUE(atPrompt(run, "145.6"));
  run.send("\r");
  const auto status = run.waitExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, ExitStatus::withCode(0));
  ASSERT_TRUE(run.termiosAfter());
  EXPECT_TRUE(sameTermios(run.termiosBefore(), *run.termiosAfter()));
  EXPECT_EQ(checkTerminalBytes(run.rawLog(), 25, 80, true, term), "");
  const CursorShapes shapes = CursorShapes::of(term, entry.has_value());
  std::size_t shapeEnd = 0;
  EXPECT_EQ(shapes.lastIn(run.rawLog(), shapeEnd), shapes.atEnd);
  EXPECT_EQ(run.screen().cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);
  EXPECT_TRUE(run.screen().cursorBlinking());

  const std::vector<std::string> result = goldenRows("result_145_145.6.txt");
  if (teletype) {
    // The result screen from its title (row 3) on, printed as lines; the terminal's last row
    // is the empty line the run ends on.
    for (int row = 3; row <= 24; ++row) {
      EXPECT_EQ(run.rowText(row + 1), result[static_cast<std::size_t>(row) - 1]) << row;
    }
    EXPECT_EQ(run.cursorRow(), 25);
  } else {
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(run.rowText(row), result[static_cast<std::size_t>(row) - 1]) << row;
    }
    EXPECT_EQ(run.cursorRow(), 24);
    EXPECT_TRUE(run.cursorVisible());
  }
  EXPECT_EQ(run.cursorColumn(), 1);
  RecordProperty("terminal_bytes", static_cast<int>(run.bytesReceived()));
  std::printf("TERM=%s: %zu bytes for the whole run\n", term.c_str(), run.bytesReceived());
}

std::size_t countOf(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// On a terminal without cursor addressing the log is all the user has: each line typed, in a
// write of its own or with the whole input in one, is in it once, in order, before the result
// screen, however little time the run had to show it before the screen was cleared.
TEST(TeletypeLog, EveryTypedLineIsKeptOnceAndInOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> writes;  // each sent once the run waits on a prompt
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a line a write", {"145\r", "145.6\r"}, {"? 145", "? 145.6"}},
      {"the whole input in one write", {"145\r145.6\r"}, {"? 145", "? 145.6"}},
      {"a line that is no number first",
       {"abc\r145\r145.6\r"},
       {"? abc", "Redo from start", "? 145", "? 145.6"}},
  };
  std::vector<std::string> result;
  for (const std::string& row : goldenRows("result_145_145.6.txt")) {
    if (!row.empty()) result.push_back(row);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyOptions options;
    options.path = DMCAL_BINARY;
    options.env = {{"LC_ALL", "C.UTF-8"}, {"TERM", "dumb"}};
    PtySession run(options);
    // Each write waits for a prompt the log has not shown before.
    std::size_t prompts = 0;
    for (const std::string& write : c.writes) {
      ++prompts;
      ASSERT_TRUE(run.waitFor(
          [&](const PtySession& s) { return countOf(s.rawLog(), "\r\n? ") >= prompts; }));
      ASSERT_TRUE(atPrompt(run));
      run.send(write);
    }
    const auto status = run.waitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, ExitStatus::withCode(0));

    EmulatedScreen log(200, 80);
    log.feed(run.rawLog());
    const std::vector<std::string> rows = log.nonBlankRows();
    auto at = rows.begin();
    for (const std::string& line : c.lines) {
      EXPECT_EQ(std::count(rows.begin(), rows.end(), line), 1) << line;
      at = std::find(at, rows.end(), line);
      ASSERT_NE(at, rows.end()) << line << " in order";
    }
    // The result screen's rows follow the last line typed.
    EXPECT_TRUE(std::equal(result.begin(), result.end(), at + 1, rows.end()));
  }
}

INSTANTIATE_TEST_SUITE_P(, TerminalEntries,
                         ::testing::Values("xterm", "xterm-256color", "tmux-256color", "screen",
                                           "linux", "vt100", "dumb", "dmcal-unknown-terminal", ""),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = *info.param ? info.param : "unset";
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace dmcal::test
