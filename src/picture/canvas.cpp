/*
 * Creates the cairo surface for the chosen format and carries its output to the sink. Callers draw
 * through cr() in points and call finish() last, which encodes a PNG or completes the streamed SVG
 * or PDF. The sink must outlive the canvas, since cairo holds a pointer to it.
 */
#include "picture/canvas.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>

#include <cmath>

#include "picture/png_resolution.h"

namespace dmcal::picture {
namespace {

using workbench::PictureFormat;

// cairo's output callback; a failed write stops cairo at once (the sink keeps the errno).
cairo_status_t writeOut(void* closure, const unsigned char* data, unsigned int length) {
  auto& out = *static_cast<workbench::FdSink*>(closure);
  out.write({reinterpret_cast<const char*>(data), length});
  return out.error() == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

cairo_status_t writePng(void* closure, const unsigned char* data, unsigned int length) {
  auto& png = *static_cast<PngResolution*>(closure);
  return png.write({reinterpret_cast<const char*>(data), length}) ? CAIRO_STATUS_SUCCESS
                                                                  : CAIRO_STATUS_WRITE_ERROR;
}

cairo_surface_t* surfaceFor(PictureFormat format, workbench::FdSink& out, double width,
                            double height, double scale) {
  switch (format) {
    case PictureFormat::svg:
      return cairo_svg_surface_create_for_stream(writeOut, &out, width, height);
    case PictureFormat::pdf:
      return cairo_pdf_surface_create_for_stream(writeOut, &out, width, height);
    case PictureFormat::png:
    case PictureFormat::none:
      break;
  }
  // Rounds up so that a partly covered last pixel is kept: 692 points at 96 dpi are 922.67 pixels,
  // which makes 923.
  return cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::ceil(width * scale)),
                                    static_cast<int>(std::ceil(height * scale)));
}

}  // namespace

Canvas::Canvas(PictureFormat format, workbench::FdSink& out, double width, double height, int dpi)
    : format_(format), out_(out), dpi_(dpi > 0 ? dpi : kScreenDpi) {
  // Only a PNG has pixels to scale to; at 96 dpi one point becomes 1.33 pixels, while SVG and PDF
  // surfaces are already measured in points.
  const double scale = format == PictureFormat::png ? dpi_ / 72.0 : 1.0;
  surface_ = surfaceFor(format, out, width, height, scale);
  if (format == PictureFormat::pdf) {
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "dmcal");
  }
  cr_ = cairo_create(surface_);
  cairo_scale(cr_, scale, scale);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::nextPage() {
  cairo_show_page(cr_);
}

bool Canvas::finish() {
  // A cairo context keeps its first error and ignores later drawing, so this one check covers all
  // drawing done before.
  status_ = cairo_status(cr_);
  if (status_ == CAIRO_STATUS_SUCCESS && format_ == PictureFormat::png) {
    cairo_surface_flush(surface_);
    PngResolution png(dpi_, out_);
    status_ = cairo_surface_write_to_png_stream(surface_, writePng, &png);
  }
  if (status_ == CAIRO_STATUS_SUCCESS) {
    // Finishing an SVG or PDF surface writes its remaining output through writeOut, so a failed
    // write may show only in the status read afterwards.
    cairo_surface_finish(surface_);
    status_ = cairo_surface_status(surface_);
  }
  return status_ == CAIRO_STATUS_SUCCESS;
}

}  // namespace dmcal::picture
