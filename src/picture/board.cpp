/*
 * Lays the content out with boardDrawing and paints the result through cairo.
 */
#include "picture/board.h"

#include "picture/cairo_painter.h"

namespace dmcal::picture {

void drawBoard(cairo_t* cr, const BoardContent& content) {
  paintDrawing(cr, boardDrawing(content));
}

}  // namespace dmcal::picture
