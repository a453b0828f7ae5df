/*
 * Paints a list as a sheet, along one of two paths. For a PDF, begin() opens the canvas and the
 * first page, place() draws a row as it arrives and turns a full page, and end() closes the last
 * page. For SVG and PNG, begin() does nothing, place() keeps the rows up to a limit, and end()
 * draws them on one canvas sized to their count. Both paths draw through paint(), which needs
 * canvas_ and pen_, and finish() drops those two once the drawing is written.
 */
#include "picture/list_sheet.h"

#include <utility>

#include "picture/cairo_painter.h"

namespace dmcal::picture {
namespace {

using workbench::PictureFormat;
using G = SheetGeometry;

constexpr int kBits = 15;
constexpr double kCellLine = kBoxLine;

// An SVG keeps its whole drawing in memory until it is written: a bound for it too.
constexpr long kSvgRows = 5000;

// A side's fifteen empty cells from their top-left corner, as the layout has them.
void cellBoxes(cairo_t* cr, Point corner, double height) {
  std::vector<Shape> shapes;
  addCellBoxes(shapes, corner, height);
  paintShapes(cr, shapes, nullptr);
}

}  // namespace

// request.listFile must be set, as it is dereferenced unchecked. The sink and the progress are
// kept as references, so both must last as long as the sheet draws.
ListSheet::ListSheet(const workbench::Request& request, workbench::FdSink& out,
                     workbench::Progress& progress, SheetKind kind)
    : format_(request.picture),
      out_(out),
      progress_(progress),
      dpi_(request.dpi > 0 ? request.dpi : kScreenDpi),
      kind_(kind),
      // The file's name is in the locale's character set, as its labels are.
      layout_(kind, sheetTitle(kind, *request.listFile == "-"
                                         ? std::string("standard input")
                                         : workbench::LocaleText(environmentCharset())
                                               .shownInUtf8(*request.listFile))),
      geometry_(SheetGeometry::paper(request.paper.value_or(workbench::Paper::a4), kind)),
      labels_(environmentCharset()) {
  // A PNG's limit depends on its resolution, passed as pixels a point: 144 dpi gives 2. An SVG's
  // limit is the same at any dpi.
  imageLimit_ =
      format_ == PictureFormat::png ? SheetGeometry::imageRows(dpi_ / 72.0, kind) : kSvgRows;
  if (format_ == PictureFormat::pdf) progress_.countPages();
}

ListSheet::~ListSheet() {
  // The slots are null unless makeStamps() ran, which cairo accepts. Only the sheet's own
  // references are dropped here.
  for (cairo_surface_t* stamp : stamps_) cairo_surface_destroy(stamp);
  cairo_surface_destroy(boxes_);
}

void ListSheet::makeStamps() {
  // From the corner, not the centre: cairo's SVG writer cuts a recording at the origin.
  const cairo_rectangle_t extents{0, 0, G::kSheetCell, geometry_.cellRow()};
  for (CellState state : {CellState::open, CellState::diode, CellState::fit, CellState::remove}) {
    // A state's value is its index, here and in stamp(), so the four states must have the values 0
    // to 3.
    cairo_surface_t*& stamp = stamps_[static_cast<std::size_t>(state)];
    stamp = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t* cr = cairo_create(stamp);
    drawCell(cr, state, {G::kSheetCell / 2, geometry_.cellRow() / 2}, G::kCellScale);
    cairo_destroy(cr);
  }
  // A stroke lies half on each side of its path, so the recording is one line wider and taller
  // than the cells, and they start half a line in. Without that the outer halves of the border
  // would be cut off. boxes() takes the same half line off again when it places the recording.
  const double margin = kCellLine / 2;
  const cairo_rectangle_t row{0, 0, kBits * G::kSheetCell + kCellLine,
                              geometry_.cellRow() + kCellLine};
  boxes_ = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &row);
  cairo_t* cr = cairo_create(boxes_);
  cellBoxes(cr, {margin, margin}, geometry_.cellRow());
  cairo_destroy(cr);
}

void ListSheet::boxes(double top) {
  cairo_t* cr = canvas_->cr();
  // With no recording, as for SVG and PNG, the cells are drawn straight onto the canvas.
  if (boxes_ == nullptr) return cellBoxes(cr, {G::kCellsLeft, top}, geometry_.cellRow());
  const Point corner{G::kCellsLeft - kCellLine / 2, top - kCellLine / 2};
  cairo_set_source_surface(cr, boxes_, corner.x, corner.y);
  cairo_rectangle(cr, corner.x, corner.y, kBits * G::kSheetCell + kCellLine,
                  geometry_.cellRow() + kCellLine);
  cairo_fill(cr);
}

void ListSheet::stamp(CellState state, Point centre) {
  cairo_t* cr = canvas_->cr();
  // The first slot answers for all four, since makeStamps() fills them together.
  if (stamps_[0] == nullptr) {
    drawCell(cr, state, centre, G::kCellScale);
    return;
  }
  // The mark was recorded about the middle of its extents, so the corner is half a cell left of
  // the centre and half a cell above it.
  const Point corner{centre.x - G::kSheetCell / 2, centre.y - geometry_.cellRow() / 2};
  cairo_set_source_surface(cr, stamps_[static_cast<std::size_t>(state)], corner.x, corner.y);
  cairo_rectangle(cr, corner.x, corner.y, G::kSheetCell, geometry_.cellRow());
  cairo_fill(cr);
}

void ListSheet::begin() {
  if (format_ != PictureFormat::pdf) return;
  canvas_ = std::make_unique<Canvas>(format_, out_, geometry_.width(), geometry_.height(), 0);
  // The pen is made on the canvas's cairo context, so the canvas comes first. The stamps must
  // exist before the first row is painted.
  pen_ = std::make_unique<TextPen>(canvas_->cr());
  makeStamps();
  startPage();
}

void ListSheet::write(const workbench::ChannelInput& channel, std::string_view label) {
  place(channelRow(channel, labels_.shownInUtf8(label), {}, false));
}

// The row's own utf8 flag picks one converter for both label and location; write() uses the
// locale's for its labels.
void ListSheet::writeRow(const workbench::ChannelInput& channel,
                         const workbench::RowExtras& extras) {
  workbench::LocaleText& text = extras.utf8 ? utf8Labels_ : labels_;
  place(channelRow(channel, text.shownInUtf8(extras.label), text.shownInUtf8(extras.location),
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
  // The page is turned only when a further row arrives, so a list that exactly fills its pages
  // leaves no empty one at the end. With 30 rows a page, row 31 turns the first page and 60 rows
  // make two.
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
    // The first row past the limit sets overflow_, so an SVG of 5000 rows is drawn and one of 5001
    // is refused. There is no canvas yet, so finish() is skipped and drawn_ stays false.
    failure_ = std::string("a list's ") + (format_ == PictureFormat::png ? "PNG" : "SVG") +
               " holds at most " + std::to_string(imageLimit_) +
               (kind_ == SheetKind::plan ? " radios" : " channels") +
               " at this size; -f pdf takes any number";
    return;
  } else {
    drawImage();
  }
  finish();
}

void ListSheet::finish() {
  drawn_ = canvas_->finish();
  // When the sink has an error of its own, failure_ stays empty and PictureFile::close() reports
  // that error instead.
  if (!drawn_ && out_.error() == 0) failure_ = canvas_->error();
  // The pen goes before the canvas whose context it was given.
  pen_.reset();
  canvas_.reset();
}

// ---- Pages ----------------------------------------------------------------------------------

void ListSheet::paint(const SheetPart& part) {
  paintShapes(canvas_->cr(), part.shapes, pen_.get());
  // The marks come after the boxes and so lie over them. Only the corner's y is used, as boxes()
  // starts at kCellsLeft.
  for (const Point& corner : part.boxes) boxes(corner.y);
  for (const SheetCell& cell : part.cells) stamp(cell.state, cell.centre);
}

// The page's white, the title and the column heads.
void ListSheet::startPage() {
  ++page_;
  rowOnPage_ = 0;
  cairo_t* cr = canvas_->cr();
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  SheetPart head;
  layout_.head(head, geometry_);
  paint(head);
}

// The legend and, on a PDF's page, its number.
void ListSheet::endPage() {
  const bool printed = format_ == PictureFormat::pdf;
  SheetPart foot;
  layout_.foot(foot, geometry_, printed ? page_ : 0);
  paint(foot);
  if (printed) progress_.pageWritten();
}

void ListSheet::drawRow(const SheetRow& row, long index) {
  SheetPart part;
  layout_.row(part, geometry_, row, index);
  paint(part);
}

// Every row on one image, the column heads repeated a page's rows apart.
void ListSheet::drawImage() {
  // The paper's geometry gives way to one sized for the rows, before the canvas takes its width
  // and height from it.
  geometry_ = SheetGeometry::image(static_cast<long>(rows_.size()), kind_);
  canvas_ = std::make_unique<Canvas>(format_, out_, geometry_.width(), geometry_.height(), dpi_);
  pen_ = std::make_unique<TextPen>(canvas_->cr());
  startPage();
  // The whole image is drawn after the last row is read: the line is kept up meanwhile.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const auto index = static_cast<long>(i);
    // startPage() has already drawn the heads above row 0. With 40 rows a band, they come again
    // before indexes 40, 80 and so on.
    if (index > 0 && index % geometry_.rowsPerBand() == 0) {
      SheetPart heads;
      layout_.heads(heads, geometry_, geometry_.headsTop(index));
      paint(heads);
    }
    drawRow(rows_[i], index);
    progress_.look();
  }
  rows_.clear();
  endPage();
}

}  // namespace dmcal::picture
