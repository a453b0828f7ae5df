#include "console/platform/screen/terminal_mirror.h"

#include <algorithm>

namespace dmcal {

void TerminalMirror::setVisibleSize(int rows, int columns) {
  if (rows == terminalRows_ && columns == terminalColumns_) return;
  terminalRows_ = rows;
  terminalColumns_ = columns;
  invalidate();
}

void TerminalMirror::invalidate() {
  redrawAll_ = true;
  // The terminal may still show the run's shape, whatever else it shows.
  const bool shapeSet = cursor_.shapeSet;
  cursor_ = CursorLook{};
  cursor_.shapeSet = shapeSet;
  teletype_.invalidate();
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
  std::size_t size() const { return bytes.size(); }
};

}  // namespace

void TerminalMirror::render(ScreenGrid& grid, std::string& out) {
  const ScrollRecord scroll = grid.takeScrollRecord();
  const MirrorGeometry geometry = geometryFor(grid);
  if (!codes_.addressable()) {
    teletype_.render(grid, geometry, scroll, encoder_, out);
    return;
  }
  const bool redrawAll =
      redrawAll_ || shown_.width != grid.width() || shown_.height != grid.height();

  // Up to three ways to get there: draw the changes, scroll and draw the changes, or clear and
  // draw everything. The shortest wins.
  std::optional<Frame> best;
  if (!redrawAll) {
    Frame changes{std::string(), shown_};
    MirrorPainter(codes_, grid, geometry, encoder_, changes.shown, changes.bytes).paintChanges();
    keepShorter(std::move(changes), best);

    Frame scrolled{std::string(), shown_};
    MirrorPainter painter(codes_, grid, geometry, encoder_, scrolled.shown, scrolled.bytes);
    if (painter.scroll(scroll)) {
      painter.paintChanges();
      keepShorter(std::move(scrolled), best);
    }
  }
  std::string clear;
  codes_.attributesOff(clear);
  if (!codes_.clearScreen(clear)) {
    // A terminal that cannot erase has every cell drawn over whatever it shows.
    if (!best) {
      Frame drawn{std::string(), ShownScreen::unknown(grid.width(), grid.height())};
      MirrorPainter(codes_, grid, geometry, encoder_, drawn.shown, drawn.bytes).paintChanges();
      best = std::move(drawn);
    }
  } else if (!best || best->bytes.size() > clear.size()) {
    Frame cleared{std::move(clear), ShownScreen::cleared(grid.width(), grid.height())};
    MirrorPainter(codes_, grid, geometry, encoder_, cleared.shown, cleared.bytes).paintChanges();
    keepShorter(std::move(cleared), best);
  }
  out += best->bytes;
  shown_ = std::move(best->shown);
  redrawAll_ = false;

  // Leave the terminal in its own colours between frames: whatever else reaches it (standard
  // error, the shell after the run) is not coloured by the last cell drawn.
  if (shown_.attr != kNormalAttr) {
    codes_.attributesOff(out);
    shown_.attr = kNormalAttr;
  }
  appendCursor(grid, geometry, out);
}

void TerminalMirror::appendCursor(const ScreenGrid& grid, const MirrorGeometry& geometry,
                                  std::string& out) {
  const CursorShape shape = grid.cursorShape;
  codes_.cursorBeforeMove(shape, cursor_, out);
  if (shape == CursorShape::hidden) return;
  MirrorPainter painter(codes_, grid, geometry, encoder_, shown_, out);
  painter.moveTo(std::clamp(grid.cursorRow, 1, geometry.rows),
                 std::clamp(grid.cursorColumn, 1, geometry.columns));
  // The run ends below the last row the terminal shows (its window shrank during the run): a
  // line feed there scrolls the terminal once, so that the shell's prompt comes on a line of its
  // own below the run's last text instead of over it.
  if (lastFrame_ && grid.cursorRow > geometry.rows) {
    lastFrame_ = false;
    out += "\r\n";
  }
  codes_.cursorAfterMove(shape, cursor_, out);
}

}  // namespace dmcal
