// Random byte streams through the line editor on the in-memory platform, typed at the keyboard or
// read from a redirected standard input, line after line until the input runs out or the run
// ends. After every finished line: the text holds at most 255 bytes, none of them NUL, with the
// NUL right after it; the cursor stands inside the text window and never beyond the last column;
// a shown line stands on the screen byte for byte from where it was opened, with only blanks after
// it; the copies on standard output and on the printer are the text. While the editor waits for a
// key the cursor stands inside the window as well.
//
// Input: one set-up byte, then the stream.
//   bit 0  standard input is the console (else the stream is the redirected input)
//   bit 1  standard output is the console
//   bit 2  print echo on
//   bit 3  the printer fails
//   bit 4  the prompt fills its row (the line opens at a pending wrap); else it is "? "
//   bits 5-6  screen: 80 x 25, 40 x 25, 20 x 16, 80 x 25
//   bit 7  at the keyboard, the stream is what a terminal sends: it goes through the key decoder
//          (UTF-8), and each FF byte lets 100 ms pass, so that lone Escs and cut-off sequences
//          time out
// At the keyboard, a 00 byte starts a key without a byte: 00 00 is the interrupt key (Ctrl+C
// reaching the editor), 00 s the key with scan code s; every other byte is typed as itself.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "calc/main_program.h"
#include "console/errors/errors.h"
#include "console/lifecycle/lifecycle.h"
#include "console/lineedit/line_editor.h"
#include "console/output/screen_writer.h"
#include "console/platform/keyboard/key_decoder.h"
#include "console/platform/keyboard/keyboard_handler.h"
#include "console/runtime.h"
#include "support/memory_platform.h"

namespace dmcal {
namespace {

constexpr std::uint8_t kBell = 0x07;
constexpr int kMaxLines = 64;

// The key wait after "*Break*" or a report is the termination's, not the editor's: the harness
// stops there. (That wait spins for ever on a keyboard event that arrives during it, a pause key
// for example, because nothing takes the event; that is the termination's to fix.)
struct ReachedTermination {};

class FuzzPlatform : public MemoryPlatform {
 public:
  using MemoryPlatform::MemoryPlatform;
  WaitResult waitForKeyOrEvent() override {
    if (runtime().errorCode != 0) throw ReachedTermination{};
    return MemoryPlatform::waitForKeyOrEvent();
  }
};

void check(bool condition) {
  if (!condition) std::abort();
}

struct Setup {
  bool consoleIn, consoleOut, printerEcho, printerFails, fullPrompt;
  int width, height;
  bool terminalBytes;
};

Setup readSetup(std::uint8_t byte) {
  static constexpr int kSizes[4][2] = {{80, 25}, {40, 25}, {20, 16}, {80, 25}};
  const int size = (byte >> 5) & 3;
  return Setup{(byte & 1) != 0,  (byte & 2) != 0, (byte & 4) != 0, (byte & 8) != 0,
               (byte & 16) != 0, kSizes[size][0], kSizes[size][1], (byte & 128) != 0};
}

void scriptTerminalBytes(MemoryPlatform& host, const std::uint8_t* data, std::size_t size) {
  KeyDecoder decoder(CharsetFamily::utf8);
  KeyDecoder::Clock::time_point now{};
  std::vector<Key> keys;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != 0xFF) continue;
    decoder.feed(std::string_view(reinterpret_cast<const char*>(data + start), i - start), now,
                 keys);
    now += std::chrono::milliseconds(100);
    decoder.expire(now, keys);
    start = i + 1;
  }
  for (Key key : keys) {
    check(key.hasByte() || key.scan != 0);
    host.press(key, roleOf(key));
  }
}

void scriptKeys(MemoryPlatform& host, const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != 0) {
      const Key key = Key::character(data[i]);
      host.press(key, roleOf(key));
    } else if (++i < size && data[i] != 0) {
      const Key key = Key::extended(data[i]);
      host.press(key, roleOf(key));
    } else {
      host.pressInterrupt();
    }
  }
}

void checkCursor(const Runtime& rt, const ScreenGrid& grid) {
  const int bottom = rt.out.height - 1;
  check(rt.out.cursorRow >= 1 && rt.out.cursorRow <= bottom);
  check(rt.out.cursorColumn >= 1 && rt.out.cursorColumn <= rt.out.width);
  check(grid.cursorRow == rt.out.cursorRow && grid.cursorColumn == rt.out.cursorColumn);
}

// Cells of the text window counted from 0, row by row.
std::uint8_t cellAt(const ScreenGrid& grid, int index) {
  return grid.at(index / grid.width() + 1, index % grid.width() + 1).byte;
}

// The cursor stands after the text (in column 1 of the next row when the text fills its last
// row), so the text starts `length` cells before it, in the column where the line was opened.
void checkScreen(const Runtime& rt, const ScreenGrid& grid, const EditedLine& line,
                 int openColumn) {
  const int width = rt.out.width;
  const int end = (rt.out.cursorRow - 1) * width + rt.out.cursorColumn - 1;
  const int start = end - line.length;
  check(start >= 0 && start % width == (openColumn - 1) % width);
  for (int i = 0; i < line.length; ++i) check(cellAt(grid, start + i) == line.text[i]);
  for (int i = end; i < width * (rt.out.height - 1); ++i) check(cellAt(grid, i) == ' ');
}

std::string withoutBells(const std::string& bytes) {
  std::string out;
  for (char c : bytes)
    if (static_cast<std::uint8_t>(c) != kBell) out += c;
  return out;
}

void checkLine(const Runtime& rt, MemoryPlatform& host, const EditedLine& line,
               std::size_t stdoutBefore, std::size_t printerBefore, int openColumn) {
  check(line.length >= 0 && line.length <= kMaxLineLength);
  check(line.text[line.length] == 0);
  const std::string text(reinterpret_cast<const char*>(line.text), line.length);
  check(text.find('\0') == std::string::npos);
  check(!rt.out.lineOpen);
  if (rt.consoleIn || rt.consoleOut) {
    checkCursor(rt, host.screen());
    checkScreen(rt, host.screen(), line, openColumn);
  }
  if (!rt.consoleOut) check(withoutBells(host.stdoutBytes.substr(stdoutBefore)) == text);
  if (rt.printerEcho) check(host.printerBytes.substr(printerBefore) == text);
}

// The prompt goes on the screen only, so that standard output holds nothing but the copies.
int openPrompt(const Runtime& rt, bool fullPrompt) {
  const int length = fullPrompt ? rt.out.width : 2;
  for (int i = 0; i < length; ++i) screenPutByte(i == 0 ? '?' : ' ');
  return rt.out.cursorColumn;
}

void runLines(Runtime& rt, MemoryPlatform& host, const Setup& setup) {
  const bool shown = rt.consoleIn || rt.consoleOut;
  for (int lines = 0; lines < kMaxLines; ++lines) {
    const std::size_t stdoutBefore = host.stdoutBytes.size();
    const std::size_t printerBefore = host.printerBytes.size();
    const int openColumn = shown ? openPrompt(rt, setup.fullPrompt) : 1;
    const EditedLine line = editLine();
    checkLine(rt, host, line, stdoutBefore, printerBefore, openColumn);
    if (shown) screenNewLine();
  }
}

void runOne(const std::uint8_t* data, std::size_t size) {
  const Setup setup = readSetup(data[0]);
  FuzzPlatform host(setup.width, setup.height);
  host.consoleIn = setup.consoleIn;
  host.consoleOut = setup.consoleOut;
  if (setup.printerFails) host.printerFailure = 24;
  if (setup.consoleIn) {
    if (setup.terminalBytes) {
      scriptTerminalBytes(host, data + 1, size - 1);
    } else {
      scriptKeys(host, data + 1, size - 1);
    }
  } else {
    host.stdinBytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  }
  Runtime rt;
  RuntimeScope scope(rt);
  startUp(host, mainModule());
  rt.printerEcho = setup.printerEcho;
  try {
    runLines(rt, host, setup);
  } catch (const RunEnded& end) {
    check(end.status == 0 || end.status == kReportedErrorStatus);  // END, a break, or a report
    check(!rt.out.lineOpen);
  } catch (const ReachedTermination&) {
    check(!rt.out.lineOpen);
  } catch (const ScriptExhausted&) {
    check(!rt.out.lineOpen);
    // Out of keys while the editor waited: the line was on the screen with the cursor in it.
    if (rt.errorCode == 0) checkCursor(rt, host.screen());
  }
}

}  // namespace
}  // namespace dmcal

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  dmcal::runOne(data, size);
  return 0;
}
