#include "picture/list_sheet.h"

#include <utility>

#include "picture/board_content.h"
#include "picture/isolated_text.h"
#include "workbench/channel_text.h"

namespace dmcal::picture {
namespace {

using workbench::PictureFormat;
using G = SheetGeometry;

// Across, left of the cells: a warning sign, a channel's location, label, RX MHz and TX MHz; a
// radio's label above its sides' texts.
constexpr double kSignWidth = 11;
constexpr double kTextLeft = G::kMargin + kSignWidth;
constexpr double kLocationWidth = 26;
constexpr double kRxLeft = 150, kTxLeft = 200, kNumberWidth = 50;
constexpr double kGap = 3;  // between a text and the column after it
constexpr int kBits = 15;

// An SVG keeps its whole drawing in memory until it is written: a bound for it too.
constexpr long kSvgRows = 5000;

const TextStyle kTitle{11, true, Align::left, 0, Cut::middle};
const TextStyle kHead{7, true};
const TextStyle kText{8.5};
const TextStyle kNote{7};
const TextStyle kSide{6.5, true};

// A side's fifteen cells from their top-left corner, in the board's colours: the board under
// them, the lines between them (half a point, so a stamp of them reaches half a line further).
constexpr double kCellLine = 0.5;
void cellBoxes(cairo_t* cr, Point corner, double height) {
  cairo_set_source_rgb(cr, 0.96, 0.96, 0.93);
  cairo_rectangle(cr, corner.x, corner.y, kBits * G::kSheetCell, height);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  cairo_set_line_width(cr, kCellLine);
  for (int cell = 0; cell < kBits; ++cell) {
    cairo_rectangle(cr, corner.x + cell * G::kSheetCell, corner.y, G::kSheetCell, height);
  }
  cairo_stroke(cr);
}

struct SheetLegend {
  CellState state;
  const char* text;
};

constexpr SheetLegend kChannelLegend[] = {{CellState::diode, "fit a diode (bit 0)"},
                                          {CellState::open, "leave open (bit 1)"}};
constexpr SheetLegend kPlanLegend[] = {{CellState::fit, "fit a diode"},
                                       {CellState::remove, "remove the diode"},
                                       {CellState::diode, "keep the diode"},
                                       {CellState::open, "keep open"}};
constexpr double kLegendColumn = 130;

}  // namespace

ListSheet::ListSheet(const workbench::Request& request, workbench::FdSink& out,
                     workbench::Progress& progress, SheetKind kind)
    : format_(request.picture),
      out_(out),
      progress_(progress),
      dpi_(request.dpi > 0 ? request.dpi : kScreenDpi),
      kind_(kind),
      geometry_(SheetGeometry::paper(request.paper.value_or(workbench::Paper::a4), kind)),
      labels_(environmentCharset()) {
  // The file's name is in the locale's character set, as its labels are.
  const std::string list = *request.listFile == "-" ? std::string("standard input")
                                                    : labels_.shownInUtf8(*request.listFile);
  title_ =
      (kind == SheetKind::plan ? "Work on the radios in " : "Diode positions of the channels in ") +
      isolatedText(list);
  imageLimit_ =
      format_ == PictureFormat::png ? SheetGeometry::imageRows(dpi_ / 72.0, kind) : kSvgRows;
  if (format_ == PictureFormat::pdf) progress_.countPages();
}

ListSheet::~ListSheet() {
  for (cairo_surface_t* stamp : stamps_) cairo_surface_destroy(stamp);
  cairo_surface_destroy(boxes_);
}

void ListSheet::makeStamps() {
  // From the corner, not the centre: cairo's SVG writer cuts a recording at the origin.
  const cairo_rectangle_t extents{0, 0, G::kSheetCell, geometry_.cellRow()};
  for (CellState state : {CellState::open, CellState::diode, CellState::fit, CellState::remove}) {
    cairo_surface_t*& stamp = stamps_[static_cast<std::size_t>(state)];
    stamp = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t* cr = cairo_create(stamp);
    drawCell(cr, state, {G::kSheetCell / 2, geometry_.cellRow() / 2}, G::kCellScale);
    cairo_destroy(cr);
  }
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
  if (boxes_ == nullptr) return cellBoxes(cr, {G::kCellsLeft, top}, geometry_.cellRow());
  const Point corner{G::kCellsLeft - kCellLine / 2, top - kCellLine / 2};
  cairo_set_source_surface(cr, boxes_, corner.x, corner.y);
  cairo_rectangle(cr, corner.x, corner.y, kBits * G::kSheetCell + kCellLine,
                  geometry_.cellRow() + kCellLine);
  cairo_fill(cr);
}

void ListSheet::stamp(CellState state, Point centre) {
  cairo_t* cr = canvas_->cr();
  if (stamps_[0] == nullptr) {
    drawCell(cr, state, centre, G::kCellScale);
    return;
  }
  const Point corner{centre.x - G::kSheetCell / 2, centre.y - geometry_.cellRow() / 2};
  cairo_set_source_surface(cr, stamps_[static_cast<std::size_t>(state)], corner.x, corner.y);
  cairo_rectangle(cr, corner.x, corner.y, G::kSheetCell, geometry_.cellRow());
  cairo_fill(cr);
}

void ListSheet::begin() {
  if (format_ != PictureFormat::pdf) return;
  canvas_ = std::make_unique<Canvas>(format_, out_, geometry_.width(), geometry_.height(), 0);
  pen_ = std::make_unique<TextPen>(canvas_->cr());
  makeStamps();
  startPage();
}

SheetRow ListSheet::rowOf(const workbench::ChannelInput& channel, std::string label) {
  const DiodeResult& result = channel.result;
  SheetRow row;
  row.label = std::move(label);
  row.texts = {workbench::screenNumber(result.rx.heading),
               workbench::screenNumber(result.tx.heading)};
  row.cells = {patternCells(result.rx.pattern), patternCells(result.tx.pattern)};
  row.warned = !channel.warnings.empty();
  return row;
}

void ListSheet::write(const workbench::ChannelInput& channel, std::string_view label) {
  place(rowOf(channel, labels_.shownInUtf8(label)));
}

void ListSheet::writeRow(const workbench::ChannelInput& channel,
                         const workbench::RowExtras& extras) {
  workbench::LocaleText& text = extras.utf8 ? utf8Labels_ : labels_;
  SheetRow row = rowOf(channel, text.shownInUtf8(extras.label));
  row.location = text.shownInUtf8(extras.location);
  if (extras.txOff) {
    row.texts[1] = "off";
    row.txOff = true;
  }
  place(std::move(row));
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
  if (!drawn_ && out_.error() == 0) failure_ = canvas_->error();
  pen_.reset();
  canvas_.reset();
}

// ---- Pages ----------------------------------------------------------------------------------

// The title and the column heads.
void ListSheet::startPage() {
  ++page_;
  rowOnPage_ = 0;
  cairo_t* cr = canvas_->cr();
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  TextStyle title = kTitle;
  title.width = geometry_.width() - 2 * G::kMargin;
  pen_->draw(title_, G::kMargin, G::kMargin - 6, title);
  heads(geometry_.headsTop(0));
}

// The names of the columns and the bit number above each column of cells.
void ListSheet::heads(double top) {
  cairo_set_source_rgb(canvas_->cr(), 0, 0, 0);
  if (kind_ == SheetKind::plan) {
    pen_->draw("radio; RX and TX from the old to the new MHz", kTextLeft, top,
               {kHead.size, true, Align::left, G::kSideLeft - kTextLeft - kGap});
  } else {
    double left = kTextLeft;
    if (locations_) {
      pen_->draw("loc", left, top, kHead);
      left += kLocationWidth;
    }
    pen_->draw("label", left, top, kHead);
    pen_->draw("RX MHz", kRxLeft, top, kHead);
    pen_->draw("TX MHz", kTxLeft, top, kHead);
  }
  for (int bit = kBits; bit >= 1; --bit) {
    pen_->draw(std::to_string(bit), geometry_.cellLeft(bit), top,
               {kHead.size, true, Align::centre, G::kSheetCell});
  }
}

// The legend (the states, then the warning sign) and the page number.
void ListSheet::endPage() {
  cairo_t* cr = canvas_->cr();
  const double top = geometry_.belowRows() + 12;
  const bool plan = kind_ == SheetKind::plan;
  const SheetLegend* entries = plan ? kPlanLegend : kChannelLegend;
  const std::size_t count = plan ? std::size(kPlanLegend) : std::size(kChannelLegend);
  for (std::size_t i = 0; i < count; ++i) {
    const double left = G::kMargin + static_cast<double>(i) * kLegendColumn;
    drawCell(cr, entries[i].state, {left + 8, top + 5}, 0.6);
    cairo_set_source_rgb(cr, 0, 0, 0);
    pen_->draw(entries[i].text, left + 22, top, kText);
  }
  const double second = top + 16;
  drawWarningSign(cr, {G::kMargin + 2, second}, 0.8);
  cairo_set_source_rgb(cr, 0, 0, 0);
  pen_->draw(plan ? "warned: off the 5 kHz raster or beyond the 15 bits"
                  : "warned: off the 5 kHz raster, beyond the 15 bits, or Duplex off (no TX)",
             G::kMargin + 22, second, kText);
  if (format_ == PictureFormat::pdf) {
    pen_->draw("page " + std::to_string(page_), G::kMargin, second,
               {kText.size, false, Align::right, geometry_.width() - 2 * G::kMargin});
    progress_.pageWritten();
  }
}

// ---- Rows -----------------------------------------------------------------------------------

void ListSheet::drawRow(const SheetRow& row, long index) {
  cairo_t* cr = canvas_->cr();
  const double top = geometry_.rowTop(index);
  if (index % 2 == 1) {  // every other row shaded, to follow a row across
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_rectangle(cr, G::kMargin, top, G::kCellsRight - G::kMargin, geometry_.rowPitch());
    cairo_fill(cr);
  }
  if (kind_ == SheetKind::plan) {
    drawRadio(row, index);
  } else {
    drawChannel(row, top);
  }
  drawSides(row, index);
}

// One line: location, label, RX MHz, TX MHz, each in its column.
void ListSheet::drawChannel(const SheetRow& row, double top) {
  cairo_t* cr = canvas_->cr();
  if (row.warned) drawWarningSign(cr, {G::kMargin, top + 9}, 0.7);
  cairo_set_source_rgb(cr, 0, 0, 0);
  const double text = top + (geometry_.rowPitch() - 11) / 2;
  double left = kTextLeft;
  if (locations_) {
    pen_->draw(isolatedText(row.location), left, text,
               {kText.size, false, Align::left, kLocationWidth - kGap});
    left += kLocationWidth;
  }
  pen_->draw(isolatedText(row.label), left, text,
             {kText.size, false, Align::left, kRxLeft - left - kGap});
  pen_->draw(row.texts[0], kRxLeft, text, {kText.size, false, Align::left, kNumberWidth - kGap});
  pen_->draw(row.texts[1], kTxLeft, text, {kText.size, false, Align::left, kNumberWidth - kGap});
}

// The label's line, then beside each side's cells its change and its count of work.
void ListSheet::drawRadio(const SheetRow& row, long index) {
  cairo_t* cr = canvas_->cr();
  const double top = geometry_.rowTop(index);
  if (row.warned) drawWarningSign(cr, {G::kMargin, top + 1}, 0.7);
  cairo_set_source_rgb(cr, 0, 0, 0);
  pen_->draw(isolatedText(row.label), kTextLeft, top,
             {kText.size, true, Align::left, G::kCellsRight - kTextLeft});
  for (int side = 0; side < 2; ++side) {
    const double middle = geometry_.cellCentre(index, side, kBits).y;
    const double width = G::kSideLeft - kTextLeft - kGap;
    pen_->draw(row.texts[side], kTextLeft, middle - 10, {kText.size, false, Align::left, width});
    pen_->draw(row.notes[side], kTextLeft, middle + 1, {kNote.size, false, Align::left, width});
  }
}

// For each side: its name, its row of cells, each position's state.
void ListSheet::drawSides(const SheetRow& row, long index) {
  cairo_t* cr = canvas_->cr();
  for (int side = 0; side < 2; ++side) {
    const Point first = geometry_.cellCentre(index, side, kBits);
    cairo_set_source_rgb(cr, 0, 0, 0);
    pen_->draw(side == 0 ? "RX" : "TX", G::kSideLeft, first.y - 4.5, kSide);
    boxes(first.y - geometry_.cellRow() / 2);
    if (side == 1 && row.txOff) continue;  // nothing to fit for a channel that never sends
    for (int bit = kBits; bit >= 1; --bit) {
      stamp(row.cells[side][bit - 1], geometry_.cellCentre(index, side, bit));
    }
  }
}

// Every row on one image, the column heads repeated a page's rows apart.
void ListSheet::drawImage() {
  geometry_ = SheetGeometry::image(static_cast<long>(rows_.size()), kind_);
  canvas_ = std::make_unique<Canvas>(format_, out_, geometry_.width(), geometry_.height(), dpi_);
  pen_ = std::make_unique<TextPen>(canvas_->cr());
  startPage();
  // The whole image is drawn after the last row is read: the line is kept up meanwhile.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const auto index = static_cast<long>(i);
    if (index > 0 && index % geometry_.rowsPerBand() == 0) heads(geometry_.headsTop(index));
    drawRow(rows_[i], index);
    progress_.look();
  }
  rows_.clear();
  endPage();
}

}  // namespace dmcal::picture
