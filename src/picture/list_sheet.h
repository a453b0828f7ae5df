// A list's sheet, laid out by sheet_layout and painted with cairo: one row a channel (or, for a
// change list, one block a radio: see plan_sheet.h), under a page header with the column heads and
// the bit numbers, above a legend and the page number. As PDF it is printable, on A4 or letter, and
// streams: each page is drawn and written as soon as its rows have been read, so memory stays the
// same whatever the list's length. As SVG or PNG it is one image holding every row, which is drawn
// once the list has been read (its height is known only then): those keep their rows until the end,
// up to the most an image can hold.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "picture/canvas.h"
#include "picture/cell_marks.h"
#include "picture/sheet_geometry.h"
#include "picture/sheet_layout.h"
#include "picture/text_pen.h"
#include "text/terminal_charset.h"
#include "workbench/channel_writer.h"
#include "workbench/locale_text.h"
#include "workbench/progress.h"

namespace dmcal::picture {

class ListSheet : public workbench::ChannelRows {
 public:
  // A PDF's pages are counted on `progress` as they are written.
  ListSheet(const workbench::Request& request, workbench::FdSink& out,
            workbench::Progress& progress, SheetKind kind = SheetKind::channels);
  ~ListSheet() override;

  void addLocations() override { layout_.addLocations(); }
  void begin() override;
  void write(const workbench::ChannelInput& channel, std::string_view label) override;
  // A CHIRP row: its name and location in UTF-8, and a channel that does not transmit has no TX
  // cells.
  void writeRow(const workbench::ChannelInput& channel,
                const workbench::RowExtras& extras) override;
  void end() override;

  // A row its caller made (a radio of a change list), after begin().
  void place(SheetRow row);
  // A label of the list, in the locale's character set, as the sheet shows it.
  std::string shown(std::string_view label) { return labels_.shownInUtf8(label); }

  bool drawn() const { return drawn_; }
  // Why the sheet could not be made (cairo's reason, or too many rows for an image), or empty.
  const std::string& failure() const { return failure_; }

 private:
  void startPage();
  void endPage();
  void drawRow(const SheetRow& row, long index);
  void paint(const SheetPart& part);
  void drawImage();
  void finish();
  void makeStamps();
  void stamp(CellState state, Point centre);
  void boxes(double top);  // a side's row of cells

  workbench::PictureFormat format_;
  workbench::FdSink& out_;
  workbench::Progress& progress_;
  int dpi_;
  SheetKind kind_;
  SheetLayout layout_;
  SheetGeometry geometry_;
  // Labels are read in the locale's character set (a GB18030 locale's Chinese labels are GB18030
  // bytes); Pango lays out UTF-8, so they are converted.
  workbench::LocaleText labels_;
  workbench::LocaleText utf8Labels_{TerminalCharset{}};  // a CHIRP file's names
  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<TextPen> pen_;
  // A PDF's cells, one for each state, drawn once and placed at each position: the PDF holds
  // each once and refers to it, rather than every cell's paths again (a third of the size and
  // time). The images draw every cell (cairo 1.16's SVG writer never frees a recording it was
  // given).
  std::array<cairo_surface_t*, 4> stamps_{};
  cairo_surface_t* boxes_ = nullptr;  // a side's fifteen empty cells, the same way
  long page_ = 0;                     // the page being drawn, from 1
  long rowOnPage_ = 0;                // rows drawn on it
  long imageLimit_ = 0;               // SVG and PNG: the most rows the image holds
  std::vector<SheetRow> rows_;        // SVG and PNG: the rows, drawn at the end
  bool overflow_ = false;
  bool drawn_ = false;
  std::string failure_;
};

}  // namespace dmcal::picture
