#include "console/platform/screen/terminal_mirror.h"

#include <algorithm>

#include "console/platform/screen/terminal_codes.h"

namespace dmcal {

void TerminalMirror::setVisibleSize(int rows, int columns) {
  if (rows == terminalRows_ && columns == terminalColumns_) return;
  terminalRows_ = rows;
  terminalColumns_ = columns;
  invalidate();
}

void TerminalMirror::invalidate() {
  redrawAll_ = true;
  cursorVisible_.reset();
  cursorShape_.reset();
}

MirrorGeometry TerminalMirror::geometryFor(const ScreenGrid& grid) const {
  MirrorGeometry g;
  g.terminalRows = terminalRows_ > 0 ? terminalRows_ : grid.height();
  g.terminalColumns = terminalColumns_ > 0 ? terminalColumns_ : grid.width();
  g.rows = std::min(grid.height(), g.terminalRows);
  g.columns = std::min(grid.width(), g.terminalColumns);
  return g;
}

namespace {

// One way of bringing the terminal to the grid: its bytes and what the terminal shows after.
struct Frame {
  std::string bytes;
  ShownScreen shown;
};

void keepShorter(Frame candidate, std::optional<Frame>& best) {
  if (!best || candidate.bytes.size() < best->bytes.size()) best = std::move(candidate);
}

}  // namespace

void TerminalMirror::render(ScreenGrid& grid, std::string& out) {
  const ScrollRecord scroll = grid.takeScrollRecord();
  const MirrorGeometry geometry = geometryFor(grid);
  const bool redrawAll =
      redrawAll_ || shown_.width != grid.width() || shown_.height != grid.height();

  // Up to three ways to get there: draw the changes, scroll and draw the changes, or clear and
  // draw everything. The shortest wins.
  std::optional<Frame> best;
  if (!redrawAll) {
    Frame changes{std::string(), shown_};
    MirrorPainter(grid, geometry, encoder_, changes.shown, changes.bytes).paintChanges();
    keepShorter(std::move(changes), best);

    Frame scrolled{std::string(), shown_};
    MirrorPainter painter(grid, geometry, encoder_, scrolled.shown, scrolled.bytes);
    if (painter.scroll(scroll)) {
      painter.paintChanges();
      keepShorter(std::move(scrolled), best);
    }
  }
  const std::size_t clearCost =
      codes::kResetColours.size() + codes::kHome.size() + codes::kEraseScreen.size();
  if (!best || best->bytes.size() > clearCost) {
    Frame cleared{std::string(), ShownScreen::cleared(grid.width(), grid.height())};
    cleared.bytes.append(codes::kResetColours).append(codes::kHome).append(codes::kEraseScreen);
    MirrorPainter(grid, geometry, encoder_, cleared.shown, cleared.bytes).paintChanges();
    keepShorter(std::move(cleared), best);
  }
  out += best->bytes;
  shown_ = std::move(best->shown);
  redrawAll_ = false;

  // Leave the terminal in its own colours between frames: whatever else reaches it (standard
  // error, the shell after the run) is not coloured by the last cell drawn.
  if (shown_.attr != kNormalAttr) {
    out += codes::kResetColours;
    shown_.attr = kNormalAttr;
  }
  appendCursor(grid, geometry, out);
}

void TerminalMirror::appendCursor(const ScreenGrid& grid, const MirrorGeometry& geometry,
                                  std::string& out) {
  const CursorShape shape = grid.cursorShape;
  if (shape == CursorShape::hidden) {
    if (cursorVisible_ != false) out += codes::kHideCursor;
    cursorVisible_ = false;
    return;
  }
  if (cursorShape_ != shape) codes::appendCursorShape(shape, out);
  cursorShape_ = shape;
  MirrorPainter painter(grid, geometry, encoder_, shown_, out);
  painter.moveTo(std::clamp(grid.cursorRow, 1, geometry.rows),
                 std::clamp(grid.cursorColumn, 1, geometry.columns));
  if (cursorVisible_ != true) out += codes::kShowCursor;
  cursorVisible_ = true;
}

}  // namespace dmcal
