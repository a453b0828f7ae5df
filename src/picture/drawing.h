// A drawing as a list of shapes and texts, in points from the top-left corner: what a layout
// computes once and every painter draws (cairo for SVG, PDF and PNG; the browser page's SVG).
#pragma once

#include <string>
#include <vector>

namespace dmcal::picture {

struct Point {
  double x = 0;
  double y = 0;
};

struct Colour {
  double r = 0, g = 0, b = 0;
};

enum class Align : unsigned char { left, centre, right };
// Where text longer than its width loses what does not fit: its end, or its middle (a path, whose
// file name is at the end).
enum class Cut : unsigned char { end, middle };

struct TextStyle {
  double size = 10;  // points
  bool bold = false;
  Align align = Align::left;
  // The width the text is aligned in; longer text ends in an ellipsis. 0: no limit (left only).
  double width = 0;
  Cut cut = Cut::end;
};

// How a shape is painted: filled, or its outline stroked (dashed when `dash` is given).
struct Paint {
  Colour colour;
  bool fill = true;
  double lineWidth = 1;
  std::vector<double> dash;
};

enum class ShapeKind : unsigned char {
  rectangle,  // points[0] its top-left corner, points[1] its width and height
  circle,     // points[0] its centre, `radius`
  polygon,    // closed through points
  line,       // from points[0] to points[1]
  text,       // `text` (UTF-8, plain text) with its top-left corner at points[0]
};

struct Shape {
  ShapeKind kind = ShapeKind::rectangle;
  Paint paint;
  std::vector<Point> points;
  double radius = 0;
  std::string text;
  TextStyle style;
};

// A named group of shapes (a diode position: "RX 15"), so that a reader of the drawing can tell
// the parts apart; the unnamed group holds the rest.
struct ShapeGroup {
  std::string name;
  std::vector<Shape> shapes;
};

struct Drawing {
  double width = 0;
  double height = 0;
  std::vector<ShapeGroup> groups;

  // The group that shapes are added to: a new one when `name` differs from the last one's.
  std::vector<Shape>& group(const std::string& name = {}) {
    if (groups.empty() || groups.back().name != name) groups.push_back({name, {}});
    return groups.back().shapes;
  }
};

}  // namespace dmcal::picture
