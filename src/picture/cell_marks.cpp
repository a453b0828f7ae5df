/*
 * Builds the shapes of one mark in a temporary list and paints them at once, without a pen because
 * the marks contain no text.
 */
#include "picture/cell_marks.h"

#include <vector>

#include "picture/cairo_painter.h"

namespace dmcal::picture {

void drawCell(cairo_t* cr, CellState state, Point centre, double scale) {
  std::vector<Shape> shapes;
  addCell(shapes, state, centre, scale);
  paintShapes(cr, shapes, nullptr);
}

void drawWarningSign(cairo_t* cr, Point topLeft, double scale) {
  std::vector<Shape> shapes;
  addWarningSign(shapes, topLeft, scale);
  paintShapes(cr, shapes, nullptr);
}

}  // namespace dmcal::picture
