// One diode position and the warning sign painted with cairo at any scale (the list sheet's
// rows), from the shapes that the board's layout uses too.
#pragma once

#include <cairo.h>

#include "picture/cell_shapes.h"

namespace dmcal::picture {

// Draws the cell centred on `centre`, `scale` times its size at scale 1.
void drawCell(cairo_t* cr, CellState state, Point centre, double scale);

// Draws the warning sign, 13 x 11 points at scale 1 from its top-left corner.
void drawWarningSign(cairo_t* cr, Point topLeft, double scale);

}  // namespace dmcal::picture
