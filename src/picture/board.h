// The board picture painted with cairo, from the layout that every painter shares.
#pragma once

#include <cairo.h>

#include "picture/board_layout.h"

namespace dmcal::picture {

void drawBoard(cairo_t* cr, const BoardContent& content);

}  // namespace dmcal::picture
