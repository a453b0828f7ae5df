#include "picture/text_pen.h"

namespace dmcal::picture {
namespace {

// DejaVu Sans where it has the glyph; fontconfig finds the rest (a CJK font for Chinese).
constexpr char kFamily[] = "DejaVu Sans,sans-serif";

PangoAlignment pangoAlignment(Align align) {
  switch (align) {
    case Align::centre:
      return PANGO_ALIGN_CENTER;
    case Align::right:
      return PANGO_ALIGN_RIGHT;
    case Align::left:
      break;
  }
  return PANGO_ALIGN_LEFT;
}

}  // namespace

TextPen::TextPen(cairo_t* cr)
    : cr_(cr), layout_(pango_cairo_create_layout(cr)), font_(pango_font_description_new()) {
  pango_font_description_set_family(font_, kFamily);
  // Metrics that do not depend on the surface's resolution: a PNG lays out as its PDF.
  PangoContext* context = pango_layout_get_context(layout_);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_layout_set_single_paragraph_mode(layout_, TRUE);
  // Left is left: by default Pango turns a left-aligned text that starts with a right-to-left
  // letter to the right, against the column after it.
  pango_layout_set_auto_dir(layout_, FALSE);
}

TextPen::~TextPen() {
  pango_font_description_free(font_);
  g_object_unref(layout_);
}

void TextPen::set(std::string_view text, const TextStyle& style) {
  pango_font_description_set_absolute_size(font_, style.size * PANGO_SCALE);
  pango_font_description_set_weight(font_, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_layout_set_font_description(layout_, font_);
  pango_layout_set_width(layout_, style.width > 0 ? pango_units_from_double(style.width) : -1);
  const PangoEllipsizeMode cut =
      style.cut == Cut::middle ? PANGO_ELLIPSIZE_MIDDLE : PANGO_ELLIPSIZE_END;
  pango_layout_set_ellipsize(layout_, style.width > 0 ? cut : PANGO_ELLIPSIZE_NONE);
  pango_layout_set_alignment(layout_, pangoAlignment(style.align));
  pango_layout_set_text(layout_, text.data(), static_cast<int>(text.size()));
}

void TextPen::draw(std::string_view text, double x, double y, const TextStyle& style) {
  set(text, style);
  // The point is the top left corner of the text's box, not its baseline.
  cairo_move_to(cr_, x, y);
  pango_cairo_update_layout(cr_, layout_);
  pango_cairo_show_layout(cr_, layout_);
}

double TextPen::lineHeight(const TextStyle& style) {
  set("Ag", style);
  int width = 0, height = 0;
  pango_layout_get_size(layout_, &width, &height);
  return pango_units_to_double(height);
}

}  // namespace dmcal::picture
