// A list's sheet: one channel a row (label, RX and TX in MHz, the RX and the TX row of diode
// positions), under a page header with the position numbers, above a legend and the page number.
// As PDF it is printable, on A4 or letter, and streams: each page is drawn and written as soon as
// its rows have been read, so memory stays the same whatever the list's length. As SVG or PNG it
// is one image holding every row, which is drawn once the list has been read (its height is
// known only then): those keep their rows until the end, up to the most an image can hold.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "picture/canvas.h"
#include "picture/cell_marks.h"
#include "picture/text_pen.h"
#include "text/terminal_charset.h"
#include "workbench/channel_writer.h"
#include "workbench/locale_text.h"
#include "workbench/progress.h"

namespace dmcal::picture {

// Where the rows stand on a page (or on the one image), in points.
class SheetGeometry {
 public:
  static constexpr double kCellScale = 0.5;  // the board's cells, half size
  static constexpr double kRowPitch = 28;    // one channel: its RX and TX rows of cells

  SheetGeometry(double width, double height) : width_(width), height_(height) {}
  static SheetGeometry paper(workbench::Paper paper);
  // An image as wide as an A4 page, as tall as `rows` rows need.
  static SheetGeometry image(long rows);
  // The most rows an image of `rows` rows can hold at `scale` pixels a point.
  static long imageRows(double scale);

  double width() const { return width_; }
  double height() const { return height_; }
  long rowsPerPage() const;
  double rowTop(long row) const;  // `row` counts from 0 on its page
  Point cellCentre(long row, int side, int bit) const;
  double cellLeft(int bit) const;

 private:
  double width_;
  double height_;
};

class ListSheet : public workbench::ChannelRows {
 public:
  // A PDF's pages are counted on `progress` as they are written.
  ListSheet(const workbench::Request& request, workbench::FdSink& out,
            workbench::Progress& progress);
  ~ListSheet() override;

  void begin() override;
  void write(const workbench::ChannelInput& channel, std::string_view label) override;
  // A CHIRP row: its name in UTF-8, and a channel that does not transmit has no TX cells.
  void writeRow(const workbench::ChannelInput& channel,
                const workbench::RowExtras& extras) override;
  void end() override;

  bool drawn() const { return drawn_; }
  // Why the sheet could not be made (cairo's reason, or too many rows for an image), or empty.
  const std::string& failure() const { return failure_; }

 private:
  struct Row {
    std::string label;  // UTF-8
    std::string rx, tx;
    std::uint16_t rxPattern, txPattern;
    bool warned;
    bool txOff = false;
  };

  Row rowOf(const workbench::ChannelInput& channel, std::string label);
  void place(Row row);
  void startPage();
  void endPage();
  void drawRow(const Row& row, long index);
  void drawImage();
  void finish();
  void makeStamps();
  void stamp(CellState state, Point centre);

  workbench::PictureFormat format_;
  workbench::FdSink& out_;
  workbench::Progress& progress_;
  int dpi_;
  std::string title_;
  SheetGeometry geometry_;
  // Labels are read in the locale's character set (a GB18030 locale's Chinese labels are GB18030
  // bytes); Pango lays out UTF-8, so they are converted.
  workbench::LocaleText labels_;
  workbench::LocaleText utf8Labels_{TerminalCharset{}};  // a CHIRP file's names
  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<TextPen> pen_;
  // A PDF's diode and open cells, drawn once and placed at each position: the PDF holds each
  // once and refers to it, rather than every cell's paths again (a third of the size and time).
  // The images draw every cell (cairo 1.16's SVG writer never frees a recording it was given).
  cairo_surface_t* stamps_[2] = {nullptr, nullptr};
  long page_ = 0;          // the page being drawn, from 1
  long rowOnPage_ = 0;     // rows drawn on it
  long imageLimit_ = 0;    // SVG and PNG: the most rows the image holds
  std::vector<Row> rows_;  // SVG and PNG: the rows, drawn at the end
  bool overflow_ = false;
  bool drawn_ = false;
  std::string failure_;
};

}  // namespace dmcal::picture
