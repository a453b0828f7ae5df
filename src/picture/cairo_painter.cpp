/*
 * Paints a Drawing by walking its groups and shapes in order, so later shapes cover earlier ones.
 * Each shape sets its own colour, then either goes to the text pen or becomes a cairo path that is
 * filled or stroked.
 */
#include "picture/cairo_painter.h"

#include <cmath>

namespace dmcal::picture {
namespace {

void outline(cairo_t* cr, const Shape& shape) {
  const std::vector<Point>& at = shape.points;
  switch (shape.kind) {
    case ShapeKind::rectangle:
      cairo_rectangle(cr, at[0].x, at[0].y, at[1].x, at[1].y);
      break;
    case ShapeKind::circle:
      // cairo_arc draws a line from the current point, if there is one, to the start of the arc; a
      // new sub-path has none.
      cairo_new_sub_path(cr);
      cairo_arc(cr, at[0].x, at[0].y, shape.radius, 0, 2 * M_PI);
      break;
    case ShapeKind::polygon:
      cairo_move_to(cr, at[0].x, at[0].y);
      for (std::size_t i = 1; i < at.size(); ++i) cairo_line_to(cr, at[i].x, at[i].y);
      cairo_close_path(cr);
      break;
    case ShapeKind::line:
      cairo_move_to(cr, at[0].x, at[0].y);
      cairo_line_to(cr, at[1].x, at[1].y);
      break;
    case ShapeKind::text:
      break;
  }
}

void paintShape(cairo_t* cr, const Shape& shape, TextPen* pen) {
  const Paint& paint = shape.paint;
  cairo_set_source_rgb(cr, paint.colour.r, paint.colour.g, paint.colour.b);
  if (shape.kind == ShapeKind::text) {
    if (pen != nullptr) pen->draw(shape.text, shape.points[0].x, shape.points[0].y, shape.style);
    return;
  }
  outline(cr, shape);
  if (paint.fill) {
    cairo_fill(cr);
    return;
  }
  cairo_set_line_width(cr, paint.lineWidth);
  // An empty dash list gives a count of 0, which cairo takes as a solid line.
  cairo_set_dash(cr, paint.dash.data(), static_cast<int>(paint.dash.size()), 0);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

}  // namespace

void paintShapes(cairo_t* cr, const std::vector<Shape>& shapes, TextPen* pen) {
  // Save and restore keep the colour, line width and cap set here from reaching the caller's later
  // drawing.
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (const Shape& shape : shapes) paintShape(cr, shape, pen);
  cairo_restore(cr);
}

void paintDrawing(cairo_t* cr, const Drawing& drawing) {
  TextPen pen(cr);
  for (const ShapeGroup& group : drawing.groups) paintShapes(cr, group.shapes, &pen);
}

}  // namespace dmcal::picture
