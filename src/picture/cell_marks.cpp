/*
 * Draws the mark of one board position and the warning triangle with cairo paths. drawCell() moves
 * the origin to the cell's centre and scales, so pads(), diode() and badge() work in fixed
 * coordinates around 0,0. They run in that order, later shapes covering earlier ones. Save and
 * restore in both public functions keep their transform, colours and line settings from reaching
 * the caller.
 */
#include "picture/cell_marks.h"

#include <cmath>
#include <initializer_list>

namespace dmcal::picture {
namespace {

struct Colour {
  double r, g, b;
};

// Dark enough for every state to print black on a grey-scale printer, apart in colour.
constexpr Colour kCopper{0.72, 0.45, 0.20};
constexpr Colour kDiode{0.12, 0.23, 0.58};
constexpr Colour kFit{0.12, 0.55, 0.12};
constexpr Colour kRemove{0.78, 0.12, 0.12};

// The diode's shape at scale 1: a triangle pointing at its cathode band, leads to the pads.
constexpr double kPadX = 12.5, kPadRadius = 3.2;
constexpr double kBodyLeft = -8, kBodyTip = 5, kBodyHalfHeight = 8, kBandWidth = 3;

void setColour(cairo_t* cr, Colour colour) {
  cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
}

void pads(cairo_t* cr) {
  setColour(cr, kCopper);
  cairo_set_line_width(cr, 1.6);
  for (double x : {-kPadX, kPadX}) {
    // Without a new sub-path the second arc would be joined to the first by a straight line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, 0, kPadRadius, 0, 2 * M_PI);
  }
  cairo_stroke(cr);
}

void diode(cairo_t* cr, Colour colour, bool solid) {
  setColour(cr, colour);
  cairo_set_line_width(cr, 1.4);
  // The leads run from the pad rims to the body: -12.5 + 3.2 = -9.3 to -8 on the left, 5 + 3 = 8
  // to 9.3 on the right. They are stroked before the dash is set, so they are solid in either
  // form.
  cairo_move_to(cr, -kPadX + kPadRadius, 0);
  cairo_line_to(cr, kBodyLeft, 0);
  cairo_move_to(cr, kBodyTip + kBandWidth, 0);
  cairo_line_to(cr, kPadX - kPadRadius, 0);
  cairo_stroke(cr);
  cairo_move_to(cr, kBodyLeft, -kBodyHalfHeight);
  cairo_line_to(cr, kBodyLeft, kBodyHalfHeight);
  cairo_line_to(cr, kBodyTip, 0);
  cairo_close_path(cr);
  cairo_rectangle(cr, kBodyTip, -kBodyHalfHeight, kBandWidth, 2 * kBodyHalfHeight);
  if (solid) {
    cairo_fill(cr);
    return;
  }
  static constexpr double kDash[] = {2.5, 1.5};
  cairo_set_dash(cr, kDash, 2, 0);
  cairo_stroke(cr);
  // Back to solid lines, since badge() strokes its sign next and would otherwise draw it dashed.
  cairo_set_dash(cr, nullptr, 0, 0);
}

// A disc with a white sign: "+" (fit) or "x" (remove), kept within half the radius.
void badge(cairo_t* cr, Colour colour, bool plus) {
  setColour(cr, colour);
  cairo_arc(cr, kBadgeCentre.x, kBadgeCentre.y, kBadgeRadius, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  // Divided by the square root of 2 so that the slanted strokes of the cross reach as far from the
  // centre as those of the plus.
  const double arm = kBadgeRadius / 2, diagonal = arm / std::sqrt(2.0);
  const Point strokes[2][2] = {{{-arm, 0}, {arm, 0}}, {{0, -arm}, {0, arm}}};
  const Point crosses[2][2] = {{{-diagonal, -diagonal}, {diagonal, diagonal}},
                               {{-diagonal, diagonal}, {diagonal, -diagonal}}};
  const auto* lines = plus ? strokes : crosses;
  for (int i = 0; i < 2; ++i) {
    cairo_move_to(cr, kBadgeCentre.x + lines[i][0].x, kBadgeCentre.y + lines[i][0].y);
    cairo_line_to(cr, kBadgeCentre.x + lines[i][1].x, kBadgeCentre.y + lines[i][1].y);
  }
  cairo_stroke(cr);
}

}  // namespace

void drawCell(cairo_t* cr, CellState state, Point centre, double scale) {
  cairo_save(cr);
  cairo_translate(cr, centre.x, centre.y);
  cairo_scale(cr, scale, scale);
  pads(cr);
  switch (state) {
    case CellState::open:
      break;
    case CellState::diode:
      diode(cr, kDiode, true);
      break;
    case CellState::fit:
      diode(cr, kFit, true);
      badge(cr, kFit, true);
      break;
    case CellState::remove:
      diode(cr, kRemove, false);
      badge(cr, kRemove, false);
      break;
  }
  cairo_restore(cr);
}

void drawWarningSign(cairo_t* cr, Point topLeft, double scale) {
  cairo_save(cr);
  cairo_translate(cr, topLeft.x, topLeft.y);
  cairo_scale(cr, scale, scale);
  cairo_set_source_rgb(cr, 0.85, 0.55, 0.0);
  cairo_move_to(cr, 0, 11);
  cairo_line_to(cr, 6.5, 0);
  cairo_line_to(cr, 13, 11);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1.4);
  // An upright bar and, after a gap of one point, a short one as the dot of an exclamation mark.
  cairo_move_to(cr, 6.5, 3.5);
  cairo_line_to(cr, 6.5, 7.5);
  cairo_move_to(cr, 6.5, 8.5);
  cairo_line_to(cr, 6.5, 9.8);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace dmcal::picture
