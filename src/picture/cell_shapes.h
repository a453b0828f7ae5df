// One diode position of the board in one of its states, as shapes. Every state differs by shape,
// not only by colour, so that a black-and-white print reads as well as the screen:
//   open    two bare pads
//   diode   a solid diode (triangle and cathode band) between the pads
//   fit     a solid diode with a "+" badge: solder a new diode here
//   remove  a hollow diode with a "x" badge: take the diode out
// A solid body means a diode after the work, a badge means work to do. The single channel uses
// open and diode; a change uses all four (a diode that stays is `diode`).
#pragma once

#include <vector>

#include "picture/drawing.h"

namespace dmcal::picture {

enum class CellState : unsigned char { open, diode, fit, remove };

// A cell's size at scale 1, in points (1/72 inch).
inline constexpr double kCellWidth = 40;
inline constexpr double kCellHeight = 44;

// Where the marks stand, from the cell's centre, at scale 1.
inline constexpr Point kBodyCentre{-3.5, 0};  // inside the diode's triangle
inline constexpr Point kBadgeCentre{12, -13};
inline constexpr double kBadgeRadius = 6.5;

// A point inside a diode's body: covered by a solid diode, bare in an open or hollow one.
constexpr Point markPoint(Point centre, double scale) {
  return {centre.x + kBodyCentre.x * scale, centre.y + kBodyCentre.y * scale};
}

// A point inside the badge that its sign never covers (the sign keeps within half the radius).
constexpr Point badgePoint(Point centre, double scale) {
  return {centre.x + (kBadgeCentre.x + 0.75 * kBadgeRadius) * scale,
          centre.y + kBadgeCentre.y * scale};
}

// The cell centred on `centre`, `scale` times its size at scale 1.
void addCell(std::vector<Shape>& shapes, CellState state, Point centre, double scale);

// The sign of a warning the text forms give (off the raster, or saturated): a triangle with "!",
// 13 x 11 points at scale 1 from its top-left corner.
void addWarningSign(std::vector<Shape>& shapes, Point topLeft, double scale);

}  // namespace dmcal::picture
