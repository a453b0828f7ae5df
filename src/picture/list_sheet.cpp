#include "picture/list_sheet.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "picture/board_content.h"
#include "workbench/channel_text.h"

namespace dmcal::picture {
namespace {

using workbench::PictureFormat;

// Page sizes in points.
constexpr double kA4Width = 595.276, kA4Height = 841.89;
constexpr double kLetterWidth = 612, kLetterHeight = 792;

// Across: margin, label (after a warning sign), RX MHz, TX MHz, the side ("RX", "TX"), the cells.
constexpr double kMargin = 36;
constexpr double kLabelLeft = kMargin, kLabelWidth = 96, kSignWidth = 11;
constexpr double kRxLeft = kLabelLeft + kLabelWidth, kNumberWidth = 50;
constexpr double kTxLeft = kRxLeft + kNumberWidth;
constexpr double kSideLeft = kTxLeft + kNumberWidth, kSideWidth = 14;
constexpr double kCellsLeft = kSideLeft + kSideWidth;
constexpr double kSheetCell = kCellWidth * SheetGeometry::kCellScale;  // a cell's width
constexpr double kCellRow = 12;  // the height of one side's row of cells
// Down: the header above the first row, the legend and page number below the last.
constexpr double kFirstRow = 72;
constexpr double kBelowRows = 64;
constexpr int kBits = 15;

// An SVG keeps its whole drawing in memory until it is written: a bound for it too.
constexpr long kSvgRows = 5000;
// cairo's largest image, in pixels either way, and the most pixels a list's image may take
// (128 MiB in memory).
constexpr double kLargestSide = 32767;
constexpr double kLargestImage = 1 << 25;

const TextStyle kTitle{11, true};
const TextStyle kHead{7, true};
const TextStyle kText{8.5};
const TextStyle kSide{6.5, true};

}  // namespace

SheetGeometry SheetGeometry::paper(workbench::Paper paper) {
  return paper == workbench::Paper::letter ? SheetGeometry(kLetterWidth, kLetterHeight)
                                           : SheetGeometry(kA4Width, kA4Height);
}

SheetGeometry SheetGeometry::image(long rows) {
  return {kA4Width, kFirstRow + static_cast<double>(rows) * kRowPitch + kBelowRows};
}

long SheetGeometry::imageRows(double scale) {
  const double widthPixels = std::ceil(kA4Width * scale);
  const double heightPixels = std::min(kLargestSide, std::floor(kLargestImage / widthPixels));
  const double rows = (heightPixels / scale - kFirstRow - kBelowRows) / kRowPitch;
  return rows > 0 ? static_cast<long>(rows) : 0;
}

long SheetGeometry::rowsPerPage() const {
  return static_cast<long>((height_ - kFirstRow - kBelowRows) / kRowPitch);
}

double SheetGeometry::rowTop(long row) const {
  return kFirstRow + static_cast<double>(row) * kRowPitch;
}

double SheetGeometry::cellLeft(int bit) const {
  return kCellsLeft + (kBits - bit) * kSheetCell;
}

Point SheetGeometry::cellCentre(long row, int side, int bit) const {
  const double gap = (kRowPitch - 2 * kCellRow) / 2;  // above RX, and between RX and TX
  return {cellLeft(bit) + kSheetCell / 2,
          rowTop(row) + gap + side * (kCellRow + gap) + kCellRow / 2};
}

ListSheet::ListSheet(const workbench::Request& request, workbench::FdSink& out,
                     workbench::Progress& progress)
    : format_(request.picture),
      out_(out),
      progress_(progress),
      dpi_(request.dpi > 0 ? request.dpi : kScreenDpi),
      geometry_(SheetGeometry::paper(request.paper.value_or(workbench::Paper::a4))),
      labels_(environmentCharset()) {
  // The file's name is in the locale's character set, as its labels are.
  title_ = "Diode positions of the channels in " + (*request.listFile == "-"
                                                        ? std::string("standard input")
                                                        : labels_.shownInUtf8(*request.listFile));
  imageLimit_ = format_ == PictureFormat::png ? SheetGeometry::imageRows(dpi_ / 72.0) : kSvgRows;
  if (format_ == PictureFormat::pdf) progress_.countPages();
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

ListSheet::Row ListSheet::rowOf(const workbench::ChannelInput& channel, std::string label) {
  const DiodeResult& result = channel.result;
  return {std::move(label),
          workbench::screenNumber(result.rx.heading),
          workbench::screenNumber(result.tx.heading),
          result.rx.pattern,
          result.tx.pattern,
          !channel.warnings.empty()};
}

void ListSheet::write(const workbench::ChannelInput& channel, std::string_view label) {
  place(rowOf(channel, labels_.shownInUtf8(label)));
}

void ListSheet::writeRow(const workbench::ChannelInput& channel,
                         const workbench::RowExtras& extras) {
  Row row = rowOf(channel, (extras.utf8 ? utf8Labels_ : labels_).shownInUtf8(extras.label));
  if (extras.txOff) {
    row.tx = "off";
    row.txOff = true;
  }
  place(std::move(row));
}

void ListSheet::place(Row row) {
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

// The title, the column heads and the position numbers.
void ListSheet::startPage() {
  ++page_;
  rowOnPage_ = 0;
  cairo_t* cr = canvas_->cr();
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  pen_->draw(title_, kMargin, kMargin - 6,
             {kTitle.size, true, Align::left, geometry_.width() - 2 * kMargin});
  const double heads = kFirstRow - 14;
  pen_->draw("label", kLabelLeft + kSignWidth, heads, kHead);
  pen_->draw("RX MHz", kRxLeft, heads, kHead);
  pen_->draw("TX MHz", kTxLeft, heads, kHead);
  for (int bit = kBits; bit >= 1; --bit) {
    pen_->draw(std::to_string(bit), geometry_.cellLeft(bit), heads,
               {kHead.size, true, Align::centre, kSheetCell});
  }
}

// The legend and the page number.
void ListSheet::endPage() {
  cairo_t* cr = canvas_->cr();
  const double top = geometry_.height() - kBelowRows + 14;
  drawCell(cr, CellState::diode, {kMargin + 8, top + 5}, 0.6);
  cairo_set_source_rgb(cr, 0, 0, 0);
  pen_->draw("fit a diode (bit 0)", kMargin + 22, top, kText);
  drawCell(cr, CellState::open, {kMargin + 138, top + 5}, 0.6);
  cairo_set_source_rgb(cr, 0, 0, 0);
  pen_->draw("leave open (bit 1)", kMargin + 152, top, kText);
  drawWarningSign(cr, {kMargin + 254, top}, 0.8);
  cairo_set_source_rgb(cr, 0, 0, 0);
  pen_->draw("warned: off the 5 kHz raster or beyond the 15 bits", kMargin + 268, top, kText);
  if (format_ == PictureFormat::pdf) {
    pen_->draw("page " + std::to_string(page_), kMargin, top + 16,
               {kText.size, false, Align::right, geometry_.width() - 2 * kMargin});
    progress_.pageWritten();
  }
}

void ListSheet::drawRow(const Row& row, long index) {
  cairo_t* cr = canvas_->cr();
  const double top = geometry_.rowTop(index);
  if (index % 2 == 1) {  // every other row shaded, to follow a row across
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_rectangle(cr, kMargin, top, geometry_.cellLeft(0) - kMargin, SheetGeometry::kRowPitch);
    cairo_fill(cr);
  }
  if (row.warned) drawWarningSign(cr, {kLabelLeft, top + 9}, 0.7);
  cairo_set_source_rgb(cr, 0, 0, 0);
  const double text = top + (SheetGeometry::kRowPitch - 11) / 2;
  pen_->draw(row.label, kLabelLeft + kSignWidth, text,
             {kText.size, false, Align::left, kLabelWidth - kSignWidth - 3});
  pen_->draw(row.rx, kRxLeft, text, {kText.size, false, Align::left, kNumberWidth - 3});
  pen_->draw(row.tx, kTxLeft, text, {kText.size, false, Align::left, kNumberWidth - 3});
  const std::array<CellState, 15> sides[2] = {patternCells(row.rxPattern),
                                              patternCells(row.txPattern)};
  for (int side = 0; side < 2; ++side) {
    const Point first = geometry_.cellCentre(index, side, kBits);
    cairo_set_source_rgb(cr, 0, 0, 0);
    pen_->draw(side == 0 ? "RX" : "TX", kSideLeft, first.y - 4.5, kSide);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
    cairo_set_line_width(cr, 0.4);
    cairo_rectangle(cr, geometry_.cellLeft(kBits), first.y - kCellRow / 2, kBits * kSheetCell,
                    kCellRow);
    cairo_stroke(cr);
    if (side == 1 && row.txOff) continue;  // nothing to fit for a channel that never sends
    for (int bit = kBits; bit >= 1; --bit) {
      stamp(sides[side][bit - 1], geometry_.cellCentre(index, side, bit));
    }
  }
}

void ListSheet::drawImage() {
  geometry_ = SheetGeometry::image(static_cast<long>(rows_.size()));
  canvas_ = std::make_unique<Canvas>(format_, out_, geometry_.width(), geometry_.height(), dpi_);
  pen_ = std::make_unique<TextPen>(canvas_->cr());
  startPage();
  // The whole image is drawn after the last row is read: the line is kept up meanwhile.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    drawRow(rows_[i], static_cast<long>(i));
    progress_.look();
  }
  rows_.clear();
  endPage();
}

}  // namespace dmcal::picture
