// The browser page's entry points into the portable core. Each answer is one JSON text (in
// UTF-8) that the page reads with JSON.parse: the outputs of the command-line forms, their
// messages as the command line writes them on standard error, and the board's layout as shapes.
// A list is read through a source that awaits the page's next chunk (ASYNCIFY), so that the page
// stays responsive while a long file runs, and each row reaches the page as soon as it is made.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "picture/board_content.h"
#include "picture/board_layout.h"
#include "picture/sheet_layout.h"
#include "workbench/board_forms.h"
#include "workbench/channel_text.h"
#include "workbench/channel_writer.h"
#include "workbench/frequency.h"
#include "workbench/list_run.h"
#include "workbench/locale_text.h"

using dmcal::workbench::ChannelInput;
using dmcal::workbench::ChannelLayout;
using dmcal::workbench::Format;
using dmcal::workbench::LocaleText;

// ---- What the page is handed ------------------------------------------------------------------

// Answers to the page. The page copies each answer out before its next call.
// `count` rows, a line each, as bytes: the page keeps them so and decodes those it shows.
EM_JS(void, page_rows, (const char* json, std::size_t size, long count),
      { Module.onRows(HEAPU8.subarray(json, json + size), count); });
EM_JS(void, page_message, (const char* text, std::size_t size),
      { Module.onMessage(UTF8ToString(text, size)); });
EM_JS(void, page_output, (const char* bytes, std::size_t size, long),
      { Module.onOutput(HEAPU8.slice(bytes, bytes + size)); });
// Up to `size` bytes of the list into `into`; 0 at its end. Awaits the page between chunks.
EM_ASYNC_JS(long, page_read, (char* into, std::size_t size),
            { return await Module.readList(into, size); });

namespace {

// One JSON object written member by member.
class JsonObject {
 public:
  explicit JsonObject(LocaleText& utf8) : text_("{"), utf8_(utf8) {}
  void string(std::string_view name, std::string_view value) {
    key(name);
    utf8_.appendJson(text_, value);
  }
  void strings(std::string_view name, const std::vector<std::string>& values, const char* prefix) {
    key(name);
    text_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) text_ += ',';
      utf8_.appendJson(text_, prefix + values[i]);
    }
    text_ += ']';
  }
  void raw(std::string_view name, std::string_view json) {
    key(name);
    text_ += json;
  }
  const std::string& close() {
    text_ += '}';
    return text_;
  }

 private:
  void key(std::string_view name) {
    if (text_.size() > 1) text_ += ',';
    utf8_.appendJson(text_, name);
    text_ += ':';
  }

  std::string text_;
  LocaleText& utf8_;
};

// Text in UTF-8 as JSON strings: one converter for every answer.
LocaleText& utf8Text() {
  static LocaleText text{dmcal::TerminalCharset{}};
  return text;
}

std::string number(double value) {
  char text[32];
  const int length = std::snprintf(text, sizeof text, "%.3f", value);
  std::string out(text, static_cast<std::size_t>(length));
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

const char* kindName(dmcal::picture::ShapeKind kind) {
  using dmcal::picture::ShapeKind;
  switch (kind) {
    case ShapeKind::rectangle:
      return "rect";
    case ShapeKind::circle:
      return "circle";
    case ShapeKind::polygon:
      return "polygon";
    case ShapeKind::line:
      return "line";
    case ShapeKind::text:
      break;
  }
  return "text";
}

std::string shapeJson(const dmcal::picture::Shape& shape) {
  const auto& paint = shape.paint;
  JsonObject out(utf8Text());
  out.string("kind", kindName(shape.kind));
  out.raw("colour", "[" + number(paint.colour.r) + "," + number(paint.colour.g) + "," +
                        number(paint.colour.b) + "]");
  out.raw("fill", paint.fill ? "true" : "false");
  out.raw("lineWidth", number(paint.lineWidth));
  std::string list;
  for (double length : paint.dash) list += (list.empty() ? "" : ",") + number(length);
  out.raw("dash", "[" + list + "]");
  list.clear();
  for (const auto& point : shape.points) {
    list += (list.empty() ? "" : ",") + number(point.x) + "," + number(point.y);
  }
  out.raw("points", "[" + list + "]");
  out.raw("radius", number(shape.radius));
  if (shape.kind == dmcal::picture::ShapeKind::text) {
    out.string("text", shape.text);
    out.raw("size", number(shape.style.size));
    out.raw("bold", shape.style.bold ? "true" : "false");
    const auto align = shape.style.align;
    out.string("align", align == dmcal::picture::Align::centre  ? "centre"
                        : align == dmcal::picture::Align::right ? "right"
                                                                : "left");
    out.raw("width", number(shape.style.width));
    out.string("cut", shape.style.cut == dmcal::picture::Cut::middle ? "middle" : "end");
  }
  return out.close();
}

std::string drawingJson(const dmcal::picture::Drawing& drawing) {
  JsonObject out(utf8Text());
  out.raw("width", number(drawing.width));
  out.raw("height", number(drawing.height));
  std::string groups;
  for (const auto& group : drawing.groups) {
    JsonObject json(utf8Text());
    json.string("name", group.name);
    std::string shapes;
    for (const auto& shape : group.shapes) shapes += (shapes.empty() ? "" : ",") + shapeJson(shape);
    json.raw("shapes", "[" + shapes + "]");
    groups += (groups.empty() ? "" : ",") + json.close();
  }
  out.raw("groups", "[" + groups + "]");
  return out.close();
}

// The channel in each text format, as `dmcal -f FORMAT RX TX` writes it.
void addChannelFormats(JsonObject& out, const ChannelInput& channel, LocaleText& text) {
  out.string("table", dmcal::workbench::resultTable(channel.result, text));
  for (Format format : {Format::bits, Format::csv, Format::json, Format::jsonl, Format::chirp}) {
    dmcal::workbench::StringSink sink;
    dmcal::workbench::ChannelWriter writer(sink, ChannelLayout{format, false, false, true}, text);
    writer.begin();
    writer.write(channel.result);
    writer.end();
    static constexpr const char* kNames[] = {"table", "bits", "csv", "json", "jsonl", "chirp"};
    out.string(kNames[static_cast<int>(format)], sink.text);
  }
}

void addChangeFormats(JsonObject& out, const ChannelInput& from, const ChannelInput& to,
                      LocaleText& text) {
  for (Format format : {Format::table, Format::csv, Format::json, Format::jsonl}) {
    dmcal::workbench::StringSink sink;
    dmcal::workbench::ChangeWriter writer(sink, ChannelLayout{format, false, false, true}, text);
    writer.begin();
    writer.write(from.result, to.result);
    writer.end();
    static constexpr const char* kNames[] = {"table", "bits", "csv", "json", "jsonl", "chirp"};
    out.string(kNames[static_cast<int>(format)], sink.text);
  }
}

std::string answer;  // the last answer, valid until the next call

const char* give(const std::string& json) {
  answer = json;
  return answer.c_str();
}

// ---- Lists --------------------------------------------------------------------------------

// What a list makes, handed to the page in one piece for each chunk of the file: one call into
// the page a chunk, not one a row.
class Batch {
 public:
  explicit Batch(void (*hand)(const char*, std::size_t, long)) : hand_(hand) {
    text_.reserve(kReserved);
  }
  std::string& text() { return text_; }
  void addRow() { ++rows_; }
  void flush() {
    if (text_.empty()) return;
    hand_(text_.data(), text_.size(), rows_);
    text_.clear();
    rows_ = 0;
  }

 private:
  // A chunk's rows take about three times the chunk's bytes: room for them at once.
  static constexpr std::size_t kReserved = 256 * 1024;
  void (*hand_)(const char*, std::size_t, long);
  std::string text_;
  long rows_ = 0;
};

// The list's bytes from the page; what was made so far goes to the page before each wait.
class PageSource : public dmcal::workbench::ByteSource {
 public:
  explicit PageSource(Batch& made) : made_(made) {}
  long read(char* into, std::size_t size) override {
    made_.flush();
    return page_read(into, size);
  }

 private:
  Batch& made_;
};

class MessageSink : public dmcal::workbench::Sink {
 public:
  void write(std::string_view bytes) override {
    if (bytes.ends_with('\n')) bytes.remove_suffix(1);
    page_message(bytes.data(), bytes.size());
  }
};

class BatchSink : public dmcal::workbench::Sink {
 public:
  explicit BatchSink(Batch& batch) : batch_(batch) {}
  void write(std::string_view bytes) override { batch_.text() += bytes; }

 private:
  Batch& batch_;
};

// Each row as one JSON array a line, the table's columns only: [location, label, RX MHz, TX MHz,
// RX bits, TX bits, [warnings]], the numbers and texts as `dmcal --list -f jsonl` writes them;
// null for a location of a plain list and for the TX of a channel that does not transmit.
class PageRows : public dmcal::workbench::ChannelRows {
 public:
  explicit PageRows(Batch& batch) : batch_(batch) {}
  void addLocations() override { locations_ = true; }
  void begin() override {}
  void write(const ChannelInput& channel, std::string_view label) override {
    writeRow(channel, dmcal::workbench::RowExtras{label, {}, false, nullptr});
  }
  void writeRow(const ChannelInput& channel, const dmcal::workbench::RowExtras& extras) override {
    using namespace dmcal::workbench;
    const dmcal::DiodeResult& result = channel.result;
    std::string& text = batch_.text();
    text += '[';
    if (locations_) {
      text_.appendJson(text, extras.location);
    } else {
      text += "null";
    }
    text += ',';
    text_.appendJson(text, extras.label);
    text += ',';
    appendNumber(text, result.rx.heading);
    text += ',';
    extras.txOff ? void(text += "null") : appendNumber(text, result.tx.heading);
    text += ',';
    appendJsonBits(text, result.rx.pattern);
    text += ',';
    extras.txOff ? void(text += "null") : appendJsonBits(text, result.tx.pattern);
    text += ",[";
    for (std::size_t i = 0; i < channel.warnings.size(); ++i) {
      if (i > 0) text += ',';
      text_.appendJson(text, channel.warnings[i]);
    }
    text += "]]\n";
    batch_.addRow();
  }
  void end() override {}

 private:
  LocaleText text_{dmcal::TerminalCharset{}};
  Batch& batch_;
  bool locations_ = false;
};

// The list's sheet, a page at a time: each page one JSON line, {"width", "height", "shapes",
// "boxes": [[x, y], ...], "cells": [[state, x, y], ...]} (state 0 open, 1 diode), laid out as
// `dmcal --list NAME -f pdf` lays out its pages. A box is a side's row of empty cells from its
// top-left corner.
class PageSheet : public dmcal::workbench::ChannelRows {
 public:
  PageSheet(Batch& batch, const std::string& name, dmcal::workbench::Paper paper)
      : batch_(batch),
        layout_(dmcal::picture::SheetKind::channels,
                dmcal::picture::sheetTitle(dmcal::picture::SheetKind::channels, name)),
        at_(dmcal::picture::SheetGeometry::paper(paper)) {}
  void addLocations() override { layout_.addLocations(); }
  void begin() override { startPage(); }
  void write(const ChannelInput& channel, std::string_view label) override {
    place(dmcal::picture::channelRow(channel, text_.shownInUtf8(label), {}, false));
  }
  void writeRow(const ChannelInput& channel, const dmcal::workbench::RowExtras& extras) override {
    place(dmcal::picture::channelRow(channel, text_.shownInUtf8(extras.label),
                                     text_.shownInUtf8(extras.location), extras.txOff));
  }
  void end() override { endPage(); }

 private:
  void place(const dmcal::picture::SheetRow& row) {
    if (rowOnPage_ == at_.rowsPerPage()) {
      endPage();
      startPage();
    }
    layout_.row(part_, at_, row, rowOnPage_++);
  }
  void startPage() {
    ++page_;
    rowOnPage_ = 0;
    part_ = {};
    layout_.head(part_, at_);
  }
  void endPage() {
    layout_.foot(part_, at_, page_);
    std::string& text = batch_.text();
    text += "{\"width\":" + number(at_.width()) + ",\"height\":" + number(at_.height()) +
            ",\"shapes\":[";
    for (std::size_t i = 0; i < part_.shapes.size(); ++i) {
      if (i > 0) text += ',';
      text += shapeJson(part_.shapes[i]);
    }
    text += "],\"boxes\":[";
    for (std::size_t i = 0; i < part_.boxes.size(); ++i) {
      if (i > 0) text += ',';
      text += "[" + number(part_.boxes[i].x) + "," + number(part_.boxes[i].y) + "]";
    }
    text += "],\"cells\":[";
    for (std::size_t i = 0; i < part_.cells.size(); ++i) {
      const auto& cell = part_.cells[i];
      if (i > 0) text += ',';
      text += "[" + std::to_string(static_cast<int>(cell.state)) + "," + number(cell.centre.x) +
              "," + number(cell.centre.y) + "]";
    }
    text += "]}\n";
    batch_.addRow();
  }

  Batch& batch_;
  dmcal::picture::SheetLayout layout_;
  dmcal::picture::SheetGeometry at_;
  LocaleText text_{dmcal::TerminalCharset{}};
  dmcal::picture::SheetPart part_;
  long page_ = 0;
  long rowOnPage_ = 0;
};

// A list run over the bytes the page hands in, its messages to onMessage; the answer: its counts.
const char* runPageList(const char* name, Batch& made, dmcal::workbench::ChannelRows& rows) {
  PageSource source(made);
  MessageSink messages;
  dmcal::workbench::ListOutput to;
  to.channels = &rows;
  const dmcal::workbench::ListSummary summary = dmcal::workbench::runList(
      source, name, to, messages,
      {dmcal::workbench::Form::pair, dmcal::workbench::ListFormat::guess, false});
  made.flush();
  JsonObject out(utf8Text());
  out.raw("channels", std::to_string(summary.channels));
  out.raw("badLines", std::to_string(summary.badLines));
  out.raw("warnings", std::to_string(summary.warnings));
  return give(out.close());
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* dmcal_pair(const char* rx, const char* tx) {
  const ChannelInput channel = dmcal::workbench::channelFrom(rx, tx);
  JsonObject out(utf8Text());
  out.strings("errors", channel.errors, "dmcal: ");
  out.strings("warnings", channel.warnings, "dmcal: ");
  if (channel.errors.empty()) {
    LocaleText text{dmcal::TerminalCharset{}};
    addChannelFormats(out, channel, text);
    out.raw("board",
            drawingJson(dmcal::picture::boardDrawing(dmcal::picture::channelBoard(channel))));
  }
  return give(out.close());
}

EMSCRIPTEN_KEEPALIVE const char* dmcal_decode(const char* rxBits, const char* txBits) {
  JsonObject out(utf8Text());
  const auto rx = dmcal::workbench::patternNamed(rxBits);
  const auto tx = dmcal::workbench::patternNamed(txBits);
  if (!rx || !tx) {
    out.strings("errors", dmcal::workbench::patternErrors(rxBits, txBits), "dmcal: ");
    return give(out.close());
  }
  out.string("table", dmcal::workbench::decodedTable(*rx, *tx));
  LocaleText text{dmcal::TerminalCharset{}};
  for (Format format : {Format::csv, Format::json, Format::jsonl}) {
    dmcal::workbench::StringSink sink;
    dmcal::workbench::ChannelWriter writer(sink, ChannelLayout{format, false, true, true}, text);
    writer.begin();
    for (const ChannelInput& channel : dmcal::workbench::decodedChannels(*rx, *tx)) {
      writer.write(channel.result);
    }
    writer.end();
    out.string(format == Format::csv    ? "csv"
               : format == Format::json ? "json"
                                        : "jsonl",
               sink.text);
  }
  return give(out.close());
}

EMSCRIPTEN_KEEPALIVE const char* dmcal_change(const char* oldRx, const char* oldTx,
                                              const char* newRx, const char* newTx) {
  const ChannelInput from = dmcal::workbench::channelFrom(oldRx, oldTx, "old RX", "old TX");
  const ChannelInput to = dmcal::workbench::channelFrom(newRx, newTx, "new RX", "new TX");
  std::vector<std::string> errors = from.errors, warnings = from.warnings;
  errors.insert(errors.end(), to.errors.begin(), to.errors.end());
  warnings.insert(warnings.end(), to.warnings.begin(), to.warnings.end());
  JsonObject out(utf8Text());
  out.strings("errors", errors, "dmcal: ");
  out.strings("warnings", warnings, "dmcal: ");
  if (errors.empty()) {
    LocaleText text{dmcal::TerminalCharset{}};
    addChangeFormats(out, from, to, text);
    out.raw("board",
            drawingJson(dmcal::picture::boardDrawing(dmcal::picture::changeBoard(from, to))));
  }
  return give(out.close());
}

// `dmcal --list NAME -f FORMAT` over the bytes the page hands in: the rows (jsonl, each with its
// warnings, in arrays) to onRows when `format` is -1, else the output in that format to onOutput;
// every message to onMessage. The answer: the list's counts.
EMSCRIPTEN_KEEPALIVE const char* dmcal_list(const char* name, int format) {
  Batch made(format < 0 ? page_rows : page_output);
  PageRows rows(made);
  BatchSink output(made);
  LocaleText text{dmcal::TerminalCharset{}};
  dmcal::workbench::ChannelWriter writer(
      output, ChannelLayout{static_cast<Format>(format < 0 ? 0 : format), true, true, true}, text);
  return runPageList(name, made,
                     format < 0 ? static_cast<dmcal::workbench::ChannelRows&>(rows) : writer);
}

// The list's sheet on A4 (`letter` 0) or letter paper: its pages to onRows, a JSON line each.
EMSCRIPTEN_KEEPALIVE const char* dmcal_sheet(const char* name, int letter) {
  Batch made(page_rows);
  PageSheet sheet(made, utf8Text().shownInUtf8(name),
                  letter ? dmcal::workbench::Paper::letter : dmcal::workbench::Paper::a4);
  return runPageList(name, made, sheet);
}

// What the page draws once and places at each position of the sheet: {"cell": a cell's width and
// height, "shapes": each state of a cell (open, diode, fit, remove) centred on (0, 0), then a
// side's row of empty cells from (0, 0)}.
EMSCRIPTEN_KEEPALIVE const char* dmcal_sheet_stamps() {
  using dmcal::picture::CellState;
  std::vector<std::vector<dmcal::picture::Shape>> stamps;
  for (CellState state : {CellState::open, CellState::diode, CellState::fit, CellState::remove}) {
    dmcal::picture::addCell(stamps.emplace_back(), state, {0, 0},
                            dmcal::picture::SheetGeometry::kCellScale);
  }
  const dmcal::picture::SheetGeometry channels =
      dmcal::picture::SheetGeometry::paper(dmcal::workbench::Paper::a4);
  dmcal::picture::addCellBoxes(stamps.emplace_back(), {0, 0}, channels.cellRow());
  std::string out = "{\"cell\":[" + number(dmcal::picture::SheetGeometry::kSheetCell) + "," +
                    number(channels.cellRow()) + "],\"shapes\":[";
  for (const auto& shapes : stamps) {
    out += &shapes == &stamps.front() ? "[" : ",[";
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      if (i > 0) out += ',';
      out += shapeJson(shapes[i]);
    }
    out += ']';
  }
  return give(out + "]}");
}

}  // extern "C"
