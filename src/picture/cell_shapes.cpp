/*
 * Builds a diode position or a warning sign from simple shapes appended to the caller's list. The
 * helpers give their coordinates at scale 1 around an origin, and Placer turns them into final
 * positions and sizes. Since shapes are painted in list order, addCell adds the pads first, then
 * the diode, then the badge.
 */
#include "picture/cell_shapes.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace dmcal::picture {
namespace {

// Dark enough for every state to print black on a grey-scale printer, apart in colour.
constexpr Colour kCopper{0.72, 0.45, 0.20};
constexpr Colour kDiode{0.12, 0.23, 0.58};
constexpr Colour kFit{0.12, 0.55, 0.12};
constexpr Colour kRemove{0.78, 0.12, 0.12};
constexpr Colour kWhite{1, 1, 1};
constexpr Colour kBlack{0, 0, 0};

// The diode's shape at scale 1: a triangle pointing at its cathode band, leads to the pads.
constexpr double kPadX = 12.5, kPadRadius = 3.2;
// The triangle runs from -8 to 5 and the band from 5 to 8, so the whole body is centred between
// the pads.
constexpr double kBodyLeft = -8, kBodyTip = 5, kBandWidth = 3, kBodyHalfHeight = 8;

// Shapes drawn at scale 1 around an origin, added at `scale` times their size.
class Placer {
 public:
  Placer(std::vector<Shape>& shapes, Point origin, double scale)
      : shapes_(shapes), origin_(origin), scale_(scale) {}

  Paint filled(Colour colour) const { return {colour, true, 1, {}}; }
  Paint stroked(Colour colour, double width, std::vector<double> dash = {}) const {
    // Dash lengths scale along with the line width, so a small cell shows the same pattern as a
    // large one.
    for (double& length : dash) length *= scale_;
    return {colour, false, width * scale_, std::move(dash)};
  }

  void circle(Point centre, double radius, Paint paint) {
    // add() scales only the points, so the radius is scaled here.
    add(ShapeKind::circle, std::move(paint), {centre}).radius = radius * scale_;
  }
  void line(Point from, Point to, Paint paint) {
    add(ShapeKind::line, std::move(paint), {from, to});
  }
  void polygon(std::initializer_list<Point> points, Paint paint) {
    add(ShapeKind::polygon, std::move(paint), points);
  }
  void rectangle(Point topLeft, Point size, Paint paint) {
    // Only the corner goes through add(): the size must be scaled but not shifted by the origin.
    Shape& shape = add(ShapeKind::rectangle, std::move(paint), {topLeft});
    shape.points.push_back({size.x * scale_, size.y * scale_});
  }

 private:
  Shape& add(ShapeKind kind, Paint paint, std::initializer_list<Point> points) {
    Shape& shape = shapes_.emplace_back();
    shape.kind = kind;
    shape.paint = std::move(paint);
    for (Point point : points) {
      shape.points.push_back({origin_.x + point.x * scale_, origin_.y + point.y * scale_});
    }
    return shape;
  }

  std::vector<Shape>& shapes_;
  Point origin_;
  double scale_;
};

void pads(Placer& at) {
  for (double x : {-kPadX, kPadX}) at.circle({x, 0}, kPadRadius, at.stroked(kCopper, 1.6));
}

void diode(Placer& at, Colour colour, bool solid) {
  // The leads run from the pad's edge to the body, here from -9.3 to -8, so they do not cross the
  // open middle of the pad.
  at.line({-kPadX + kPadRadius, 0}, {kBodyLeft, 0}, at.stroked(colour, 1.4));
  at.line({kBodyTip + kBandWidth, 0}, {kPadX - kPadRadius, 0}, at.stroked(colour, 1.4));
  // A hollow body is a dashed outline, which leaves the point given by markPoint() bare.
  const Paint body = solid ? at.filled(colour) : at.stroked(colour, 1.4, {2.5, 1.5});
  at.polygon({{kBodyLeft, -kBodyHalfHeight}, {kBodyLeft, kBodyHalfHeight}, {kBodyTip, 0}}, body);
  at.rectangle({kBodyTip, -kBodyHalfHeight}, {kBandWidth, 2 * kBodyHalfHeight}, body);
}

// A disc with a white sign: "+" (fit) or "x" (remove), kept within half the radius.
void badge(Placer& at, Colour colour, bool plus) {
  at.circle(kBadgeCentre, kBadgeRadius, at.filled(colour));
  // The arm is 3.25 long. Dividing by the square root of 2 gives 2.3 each way for the "x", so its
  // strokes also end 3.25 from the centre, clear of badgePoint() at 0.75 of the radius.
  const double arm = kBadgeRadius / 2, diagonal = arm / std::sqrt(2.0);
  const Point strokes[2][2] = {{{-arm, 0}, {arm, 0}}, {{0, -arm}, {0, arm}}};
  const Point crosses[2][2] = {{{-diagonal, -diagonal}, {diagonal, diagonal}},
                               {{-diagonal, diagonal}, {diagonal, -diagonal}}};
  const auto* lines = plus ? strokes : crosses;
  for (int i = 0; i < 2; ++i) {
    at.line({kBadgeCentre.x + lines[i][0].x, kBadgeCentre.y + lines[i][0].y},
            {kBadgeCentre.x + lines[i][1].x, kBadgeCentre.y + lines[i][1].y},
            at.stroked(kWhite, 1.5));
  }
}

}  // namespace

void addCell(std::vector<Shape>& shapes, CellState state, Point centre, double scale) {
  Placer at(shapes, centre, scale);
  pads(at);
  switch (state) {
    case CellState::open:
      break;
    case CellState::diode:
      diode(at, kDiode, true);
      break;
    case CellState::fit:
      diode(at, kFit, true);
      // The badge must follow the diode because it covers a corner of the band: (8, -8) lies 6.4
      // from the badge's centre, just within its radius of 6.5.
      badge(at, kFit, true);
      break;
    case CellState::remove:
      diode(at, kRemove, false);
      badge(at, kRemove, false);
      break;
  }
}

void addWarningSign(std::vector<Shape>& shapes, Point topLeft, double scale) {
  Placer at(shapes, topLeft, scale);
  at.polygon({{0, 11}, {6.5, 0}, {13, 11}}, at.filled({0.85, 0.55, 0.0}));
  // The "!" is two strokes with a gap of one point between them; paintShapes sets butt caps, which
  // keep the ends from growing into it.
  at.line({6.5, 3.5}, {6.5, 7.5}, at.stroked(kBlack, 1.4));
  at.line({6.5, 8.5}, {6.5, 9.8}, at.stroked(kBlack, 1.4));
}

}  // namespace dmcal::picture
