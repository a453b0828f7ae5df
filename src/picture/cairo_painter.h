// Paints a laid-out drawing with cairo: the one painter of the SVG, PDF and PNG pictures.
#pragma once

#include <cairo.h>

#include <vector>

#include "picture/drawing.h"
#include "picture/text_pen.h"

namespace dmcal::picture {

// `pen` sets the texts; shapes without text may be painted without one.
void paintShapes(cairo_t* cr, const std::vector<Shape>& shapes, TextPen* pen);

void paintDrawing(cairo_t* cr, const Drawing& drawing);

}  // namespace dmcal::picture
