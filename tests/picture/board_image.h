// Reading a drawn board back from its pixels: each position's state from the grey level at its
// body and at its badge (cell_marks.h), whatever wrote the image (cairo here, or rsvg-convert and
// pdftoppm for the files the program writes).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

#include "picture/board.h"
#include "picture/list_sheet.h"

namespace dmcal::test {

class BoardImage {
 public:
  explicit BoardImage(cairo_surface_t* surface) : surface_(surface) {}
  static BoardImage fromPng(const std::string& path) {
    return BoardImage(cairo_image_surface_create_from_png(path.c_str()));
  }
  ~BoardImage() { cairo_surface_destroy(surface_); }
  BoardImage(const BoardImage&) = delete;
  BoardImage& operator=(const BoardImage&) = delete;

  bool valid() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(surface_); }
  int height() const { return cairo_image_surface_get_height(surface_); }

  // The grey level (0 black to 255 white) of the pixel under a point given in points.
  int grey(picture::Point point, double scale) {
    cairo_surface_flush(surface_);
    const int x = static_cast<int>(point.x * scale), y = static_cast<int>(point.y * scale);
    if (x < 0 || y < 0 || x >= width() || y >= height()) return -1;
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    std::uint32_t pixel;
    __builtin_memcpy(&pixel, row + 4 * x, 4);
    const double r = pixel >> 16 & 255, g = pixel >> 8 & 255, b = pixel & 255;
    return static_cast<int>(0.299 * r + 0.587 * g + 0.114 * b + 0.5);
  }

  // One letter a position, bit 15 first: D a solid diode, o open, F fit (solid and a badge),
  // R remove (hollow and a badge), ? a grey level that is neither ink nor paper.
  // `centre` gives a position's centre in points; `cellScale` is the size its cells are drawn at.
  // Without `badges` (a drawing that has none) only the body is read: D or o.
  std::string states(const std::function<picture::Point(int bit)>& centre, double scale,
                     double cellScale = 1, bool badges = true) {
    std::string letters;
    for (int bit = 15; bit >= 1; --bit) {
      const picture::Point middle = centre(bit);
      const int body = grey(picture::markPoint(middle, cellScale), scale);
      const int badge = badges ? grey(picture::badgePoint(middle, cellScale), scale) : 255;
      letters += letterOf(ink(body), ink(badge));
    }
    return letters;
  }

 private:
  // Ink is what prints black on a grey-scale printer; paper stays light.
  static int ink(int grey) { return grey < 0 ? -1 : grey < 128 ? 1 : grey > 192 ? 0 : -1; }
  static char letterOf(int body, int badge) {
    if (body < 0 || badge < 0) return '?';
    return badge ? (body ? 'F' : 'R') : (body ? 'D' : 'o');
  }

  cairo_surface_t* surface_;
};

// The positions of one side of a board.
inline std::function<picture::Point(int)> boardSide(const picture::BoardGeometry& at, int side) {
  return [at, side](int bit) { return at.cellCentre(side, bit); };
}

// The positions of one side of a list sheet's row.
inline std::function<picture::Point(int)> sheetSide(const picture::SheetGeometry& at, long row,
                                                    int side) {
  return [at, row, side](int bit) { return at.cellCentre(row, side, bit); };
}

// The letters BoardImage::states reads for a change: F fit (1 to 0), R remove (0 to 1), D a
// diode kept, o kept open.
inline std::string changeLetters(const std::string& from, const std::string& to) {
  std::string letters;
  for (std::size_t i = 0; i < from.size(); ++i) {
    letters += from[i] == to[i] ? (from[i] == '0' ? 'D' : 'o') : (from[i] == '1' ? 'F' : 'R');
  }
  return letters;
}

// The letters BoardImage::states reads for a pattern: D where it has 0, o where it has 1.
inline std::string diodeLetters(const std::string& bits) {
  std::string letters;
  for (char bit : bits) letters += bit == '0' ? 'D' : 'o';
  return letters;
}

}  // namespace dmcal::test
