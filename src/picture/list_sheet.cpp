#include "picture/list_sheet.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "picture/cairo_painter.h"

namespace dmcal::picture {
namespace {

using workbench::PictureFormat;

// An SVG keeps its whole drawing in memory until it is written: a bound for it too.
constexpr long kSvgRows = 5000;
constexpr double kSheetCell = SheetGeometry::kCellBox;
constexpr double kCellRow = SheetGeometry::kCellRow;

}  // namespace

ListSheet::ListSheet(const workbench::Request& request, workbench::FdSink& out)
    : format_(request.picture),
      out_(out),
      dpi_(request.dpi > 0 ? request.dpi : kScreenDpi),
      geometry_(SheetGeometry::paper(request.paper.value_or(workbench::Paper::a4))),
      labels_(environmentCharset()) {
  // The file's name is in the locale's character set, as its labels are.
  title_ = sheetTitle(*request.listFile == "-" ? std::string("standard input")
                                               : labels_.shownInUtf8(*request.listFile));
  imageLimit_ = format_ == PictureFormat::png ? SheetGeometry::imageRows(dpi_ / 72.0) : kSvgRows;
}

ListSheet::~ListSheet() {
  for (cairo_surface_t* stamp : stamps_) cairo_surface_destroy(stamp);
}

void ListSheet::makeStamps() {
  // From the corner, not the centre: cairo's SVG writer cuts a recording at the origin.
  const cairo_rectangle_t extents{0, 0, kSheetCell, kCellRow};
  for (CellState state : {CellState::open, CellState::diode}) {
    cairo_surface_t*& stamp = stamps_[state == CellState::diode];
    cairo_surface_destroy(stamp);
    stamp = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t* cr = cairo_create(stamp);
    drawCell(cr, state, {kSheetCell / 2, kCellRow / 2}, SheetGeometry::kCellScale);
    cairo_destroy(cr);
  }
}

void ListSheet::stamp(CellState state, Point centre) {
  cairo_t* cr = canvas_->cr();
  if (stamps_[0] == nullptr) {
    drawCell(cr, state, centre, SheetGeometry::kCellScale);
    return;
  }
  const Point corner{centre.x - kSheetCell / 2, centre.y - kCellRow / 2};
  cairo_set_source_surface(cr, stamps_[state == CellState::diode], corner.x, corner.y);
  cairo_rectangle(cr, corner.x, corner.y, kSheetCell, kCellRow);
  cairo_fill(cr);
}

void ListSheet::begin() {
  if (format_ != PictureFormat::pdf) return;
  canvas_ = std::make_unique<Canvas>(format_, out_, geometry_.width(), geometry_.height(), 0);
  pen_ = std::make_unique<TextPen>(canvas_->cr());
  makeStamps();
  startPage();
}

void ListSheet::write(const workbench::ChannelInput& channel, std::string_view label) {
  place(sheetRow(channel, labels_.shownInUtf8(label), false));
}

void ListSheet::writeRow(const workbench::ChannelInput& channel,
                         const workbench::RowExtras& extras) {
  place(sheetRow(channel, (extras.utf8 ? utf8Labels_ : labels_).shownInUtf8(extras.label),
                 extras.txOff));
}

void ListSheet::place(SheetRow row) {
  if (format_ != PictureFormat::pdf) {
    if (static_cast<long>(rows_.size()) < imageLimit_) {
      rows_.push_back(std::move(row));
    } else {
      overflow_ = true;
    }
    return;
  }
  if (rowOnPage_ == geometry_.rowsPerPage()) {
    endPage();
    canvas_->nextPage();
    startPage();
  }
  drawRow(row, rowOnPage_++);
}

void ListSheet::end() {
  if (format_ == PictureFormat::pdf) {
    endPage();
  } else if (overflow_) {
    failure_ = "a list's " + std::string(format_ == PictureFormat::png ? "PNG" : "SVG") +
               " holds at most " + std::to_string(imageLimit_) +
               " channels at this size; -f pdf takes any number";
    return;
  } else {
    drawImage();
  }
  finish();
}

void ListSheet::finish() {
  drawn_ = canvas_->finish();
  if (!drawn_ && out_.error() == 0) failure_ = canvas_->error();
  pen_.reset();
  canvas_.reset();
}

void ListSheet::paint(const SheetPart& part) {
  cairo_t* cr = canvas_->cr();
  paintShapes(cr, part.shapes, pen_.get());
  for (const SheetCell& cell : part.cells) stamp(cell.state, cell.centre);
}

// The page's white, then the title, the column heads and the position numbers.
void ListSheet::startPage() {
  ++page_;
  rowOnPage_ = 0;
  cairo_t* cr = canvas_->cr();
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  SheetPart head;
  addSheetHead(head, geometry_, title_);
  paint(head);
}

// The legend, and the page number of a PDF's page.
void ListSheet::endPage() {
  SheetPart foot;
  addSheetFoot(foot, geometry_, format_ == PictureFormat::pdf ? page_ : 0);
  paint(foot);
}

void ListSheet::drawRow(const SheetRow& row, long index) {
  SheetPart part;
  addSheetRow(part, geometry_, row, index);
  paint(part);
}

void ListSheet::drawImage() {
  geometry_ = SheetGeometry::image(static_cast<long>(rows_.size()));
  canvas_ = std::make_unique<Canvas>(format_, out_, geometry_.width(), geometry_.height(), dpi_);
  pen_ = std::make_unique<TextPen>(canvas_->cr());
  startPage();
  for (std::size_t i = 0; i < rows_.size(); ++i) drawRow(rows_[i], static_cast<long>(i));
  rows_.clear();
  endPage();
}

}  // namespace dmcal::picture
