#include "console/platform/screen/terminal_codes.h"

#include <string_view>

#include "console/platform/screen/parameter_expansion.h"
#include "console/platform/screen/terminal_library.h"

namespace dmcal {

namespace {

// A run of repeated one-step moves is tried only this far; beyond it a counted move is shorter
// on every terminal.
constexpr int kMaxRepeatedSteps = 4;

// DECSCUSR numbers, which the Ss capability takes. 0, the default, is the shape most terminals
// are configured with, but a blinking block to xterm and the VT520.
constexpr int kDefaultShape = 0;
constexpr int kSteadyBlock = 2;
constexpr int kSteadyUnderline = 4;

// DECTCEM: the cursor hidden and shown, and nothing else.
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";

bool isPaddingDelay(std::string_view delay) {
  if (delay.size() < 3) return false;
  for (char c : delay.substr(2, delay.size() - 3)) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '*' || c == '/')) return false;
  }
  return true;
}

}  // namespace

TerminalDescription TerminalDescription::xtermCompatible() {
  // Initialised, not assigned: GCC 12 at -O3 takes the assignments of these literals for
  // overlapping copies (a false -Wrestrict).
  return TerminalDescription{
      .name = "xterm-compatible",
      // CSI r;c H, with the column left out when it is 1 and both when the cursor goes home.
      .cursorAddress = "\x1b[%i%?%p2%{1}%>%t%p1%d;%p2%d%e%p1%{1}%>%t%p1%d%;H",
      .cursorHome = "\x1b[H",
      .columnAddress = "\x1b[%i%?%p1%{1}%>%t%p1%d%;G",
      .up = "\x1b[%p1%dA",
      .down = "\x1b[%p1%dB",
      .right = "\x1b[%p1%dC",
      .left = "\x1b[%p1%dD",
      .upOne = "\x1b[A",
      .downOne = "\x1b[B",
      .rightOne = "\x1b[C",
      .leftOne = "\x1b[D",
      .carriageReturn = "\r",
      .scrollForward = "\n",
      .scrollRegion = "\x1b[%i%p1%d;%p2%dr",
      .wholeScreenRegion = "\x1b[r",
      .clearScreen = "\x1b[H\x1b[2J",
      .clearToEndOfScreen = "\x1b[J",
      .clearToEndOfLine = "\x1b[K",
      .attributesOff = "\x1b[m",
      .foreground = "\x1b[3%p1%dm",
      .background = "\x1b[4%p1%dm",
      .bold = "\x1b[1m",
      .blink = "\x1b[5m",
      .cursorInvisible = "\x1b[?25l",
      .cursorNormal = "\x1b[?25h",
      .cursorVisible = "",  // the normal cursor is the visible one
      .setCursorStyle = "\x1b[%p1%d q",
      .resetCursorStyle = "\x1b[0 q",
      .audibleBell = "\a",
      .padding = {},
  };
}

// With Ss the run never sends cvvis, so showing the cursor has nothing to undo but civis. cnorm
// undoes cvvis as well, and xterm's does it by stopping the cursor's blinking (CSI ?12l), which
// would take the blink off the user's own shape: where civis is DECTCEM's hide and cnorm holds
// DECTCEM's show, that show alone brings the cursor back.
TerminalCodes::TerminalCodes(TerminalDescription description)
    : d_(std::move(description)), show_(d_.cursorNormal) {
  if (setsCursorShape() && d_.cursorInvisible == kHideCursor &&
      d_.cursorNormal.find(kShowCursor) != std::string::npos) {
    show_ = kShowCursor;
  }
}

bool TerminalCodes::put(const std::string& capability, std::string& out) const {
  return put(capability, 0, 0, out);
}

bool TerminalCodes::put(const std::string& capability, int p1, int p2, std::string& out) const {
  if (capability.empty()) return false;
  if (capability.find('%') == std::string::npos) {
    appendPadded(capability.c_str(), out);
    return true;
  }
  // Without the library (it could not be loaded) the xterm-compatible strings are expanded here.
  if (!terminal_library::available()) {
    const std::optional<std::string> expanded = expandParameters(capability, p1, p2);
    if (!expanded) return false;
    appendPadded(expanded->c_str(), out);
    return true;
  }
  const char* expanded = terminal_library::expand(capability.c_str(), p1, p2);
  if (expanded == nullptr) return false;
  appendPadded(expanded, out);
  return true;
}

// Copies an expanded capability, each $<...> replaced by its pad bytes. Only capability
// strings pass here, never the text of a cell.
void TerminalCodes::appendPadded(const char* expanded, std::string& out) const {
  const std::string_view text(expanded);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = text.find("$<", pos);
    const std::size_t end = start == std::string_view::npos ? start : text.find('>', start);
    if (end == std::string_view::npos || !isPaddingDelay(text.substr(start, end + 1 - start))) {
      out.append(text.substr(pos));
      return;
    }
    out.append(text.substr(pos, start - pos));
    const std::string_view delay = text.substr(start, end + 1 - start);
    for (const auto& [known, bytes] : d_.padding) {
      if (known == delay) {
        out += bytes;
        break;
      }
    }
    pos = end + 1;
  }
}

bool TerminalCodes::move(const std::string& parameterised, const std::string& single, int count,
                         std::string& out) const {
  std::string counted;
  const bool haveCounted = put(parameterised, count, 0, counted);
  std::string repeated;
  if (!single.empty() && count <= kMaxRepeatedSteps) {
    for (int i = 0; i < count; ++i) put(single, repeated);
  }
  if (!haveCounted && repeated.empty()) return false;
  if (!haveCounted || (!repeated.empty() && repeated.size() <= counted.size())) {
    out += repeated;
  } else {
    out += counted;
  }
  return true;
}

bool TerminalCodes::cursorTo(int row, int column, std::string& out) const {
  if (row == 1 && column == 1 && !d_.cursorHome.empty()) {
    std::string home;
    put(d_.cursorHome, home);
    std::string address;
    put(d_.cursorAddress, 0, 0, address);
    out += home.size() <= address.size() ? home : address;
    return true;
  }
  return put(d_.cursorAddress, row - 1, column - 1, out);
}

bool TerminalCodes::cursorUp(int count, std::string& out) const {
  return move(d_.up, d_.upOne, count, out);
}
bool TerminalCodes::cursorDown(int count, std::string& out) const {
  return move(d_.down, d_.downOne, count, out);
}
bool TerminalCodes::cursorRight(int count, std::string& out) const {
  return move(d_.right, d_.rightOne, count, out);
}
bool TerminalCodes::cursorLeft(int count, std::string& out) const {
  return move(d_.left, d_.leftOne, count, out);
}
bool TerminalCodes::cursorToColumn(int column, std::string& out) const {
  return put(d_.columnAddress, column - 1, 0, out);
}

bool TerminalCodes::scrollRegion(int top, int bottom, std::string& out) const {
  return put(d_.scrollRegion, top - 1, bottom - 1, out);
}

bool TerminalCodes::wholeScreenRegion(int rows, std::string& out) const {
  if (put(d_.wholeScreenRegion, out)) return true;
  return scrollRegion(1, rows, out);
}

bool TerminalCodes::clearScreen(std::string& out) const {
  if (put(d_.clearScreen, out)) return true;
  if (d_.clearToEndOfScreen.empty()) return false;
  return cursorTo(1, 1, out) && put(d_.clearToEndOfScreen, out);
}

void TerminalCodes::attribute(std::uint8_t attr, std::string& out) const {
  put(d_.attributesOff, out);  // the terminal's own colours, not grey on black
  if (attr == kNormalAttr) return;
  // PC colour numbers run blue-green-red from bit 0; the terminal's run red-green-blue.
  static constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  put(d_.foreground, kTerminalColour[attr & 0x07], 0, out);
  put(d_.background, kTerminalColour[(attr >> 4) & 0x07], 0, out);
  if (attr & 0x08) put(d_.bold, out);   // intensity
  if (attr & 0x80) put(d_.blink, out);  // blink
}

// With Ss the terminal sets the underline and the block itself. Without it the normal cursor
// stands for the underline and the terminal's default, and cvvis, where there is one, for the
// block. The terminal's default (the end of the run) is shown first and put back after, in
// cursorAfterMove.
void TerminalCodes::cursorBeforeMove(CursorShape shape, CursorLook& look, std::string& out) const {
  if (shape == CursorShape::hidden) {
    if (look.visible != false) put(d_.cursorInvisible, out);
    look.visible = false;
    return;
  }
  if (look.shape == shape || shape == CursorShape::terminalDefault) return;
  if (!setsCursorShape()) return;
  put(d_.setCursorStyle, shape == CursorShape::block ? kSteadyBlock : kSteadyUnderline, 0, out);
  look.shape = shape;
  look.shapeSet = true;
}

// The user's own shape, once the run has set one: exactly the one the terminal said it had, blink
// included (DECSCUSR sets both); where it did not say, the entry's Se (xterm's is the steady
// block; the xterm-compatible set's is DECSCUSR's default), and Ss with the default where there
// is no Se.
void TerminalCodes::putUserShape(std::string& out) const {
  if (userShape_ && put(d_.setCursorStyle, *userShape_, 0, out)) return;
  if (!put(d_.resetCursorStyle, out)) put(d_.setCursorStyle, kDefaultShape, 0, out);
}

void TerminalCodes::cursorAfterMove(CursorShape shape, CursorLook& look, std::string& out) const {
  if (shape == CursorShape::hidden) return;
  if (setsCursorShape()) {
    if (look.visible != true) put(show_, out);
    look.visible = true;
    if (shape == CursorShape::terminalDefault && look.shape != shape) {
      if (look.shapeSet) putUserShape(out);
      look.shape = shape;
      look.shapeSet = false;
    }
    return;
  }
  const bool veryVisible = shape == CursorShape::block && !d_.cursorVisible.empty();
  const bool wasVeryVisible = look.visible == true && look.shape == CursorShape::block;
  // cnorm shows the cursor and undoes cvvis.
  if (look.visible != true || (wasVeryVisible && !veryVisible)) put(d_.cursorNormal, out);
  if (veryVisible && !wasVeryVisible) put(d_.cursorVisible, out);
  look.visible = true;
  if (veryVisible) {
    look.shape = CursorShape::block;
  } else {
    look.shape = shape == CursorShape::terminalDefault ? shape : CursorShape::underline;
  }
}

std::string TerminalCodes::restoreSequence() const {
  std::string out;
  if (!addressable()) return out;
  put(d_.attributesOff, out);
  CursorLook look;
  cursorAfterMove(CursorShape::terminalDefault, look, out);
  return out;
}

std::string TerminalCodes::shapeRestore() const {
  std::string out;
  if (addressable() && setsCursorShape()) putUserShape(out);
  return out;
}

}  // namespace dmcal
