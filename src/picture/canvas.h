// The cairo surface a picture is drawn on: the one place where the output format is chosen.
// SVG and PDF are streamed to the sink as cairo writes them (a PDF page by page); a PNG is drawn
// in memory and encoded at the end, with its resolution.
#pragma once

#include <cairo.h>

#include "workbench/options.h"
#include "workbench/streams.h"

namespace dmcal::picture {

// The resolution of a PNG without --dpi: a screen's.
inline constexpr int kScreenDpi = 96;

class Canvas {
 public:
  // A drawing (the first page) of `width` x `height` points; PNG at `dpi` (0: kScreenDpi).
  Canvas(workbench::PictureFormat format, workbench::FdSink& out, double width, double height,
         int dpi);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() const { return cr_; }
  // Ends the page and begins the next (PDF only).
  void nextPage();
  // Writes what is left. False when cairo could not make the picture (see error()).
  bool finish();
  const char* error() const { return cairo_status_to_string(status_); }

 private:
  workbench::PictureFormat format_;
  workbench::FdSink& out_;
  int dpi_;  // a PNG's, written into it
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  cairo_status_t status_ = CAIRO_STATUS_SUCCESS;
};

}  // namespace dmcal::picture
