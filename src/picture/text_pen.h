// Text on a drawing, laid out by Pango so that any script finds a font (fontconfig's fallback).
// Every text runs left to right as a whole and is aligned as asked, whatever script it starts
// with; a text of its own direction inside it is set off by isolatedText().
// Text is always set as plain text, never as Pango markup: a label holding "<", "&" or any byte
// cannot change the drawing.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string_view>

#include "picture/drawing.h"

namespace dmcal::picture {

// One layout for a drawing, reused for every text on it.
class TextPen {
 public:
  explicit TextPen(cairo_t* cr);
  ~TextPen();
  TextPen(const TextPen&) = delete;
  TextPen& operator=(const TextPen&) = delete;

  // Draws valid UTF-8 `text` with its top-left corner (of the width it is aligned in) at x, y.
  void draw(std::string_view text, double x, double y, const TextStyle& style);
  // The height of a line of text in `style`, in points.
  double lineHeight(const TextStyle& style);

 private:
  void set(std::string_view text, const TextStyle& style);

  cairo_t* cr_;
  PangoLayout* layout_;
  PangoFontDescription* font_;
};

}  // namespace dmcal::picture
