/*
 * Takes a picture run from request to finished file. begin() opens the file and, for a list, makes
 * the one sheet that fits the form; a single board needs none and is drawn at once by draw().
 * end() gathers the outcome from the sheet or from draw() and decides whether the file is kept.
 */
#include "picture/pictures.h"

#include "picture/board_content.h"
#include "picture/canvas.h"
#include "picture/list_sheet.h"
#include "picture/plan_sheet.h"

namespace dmcal::picture {
namespace {

using workbench::PictureFormat;

// A null name makes PictureFile::open() skip its check for a terminal.
const char* binaryName(PictureFormat format) {
  switch (format) {
    case PictureFormat::pdf:
      return "PDF";
    case PictureFormat::png:
      return "PNG";
    case PictureFormat::svg:
    case PictureFormat::none:
      break;
  }
  return nullptr;  // SVG is text
}

}  // namespace

// Defined here, where ListSheet and PlanSheet are complete: the header only declares them, and
// deleting through a unique_ptr needs the whole type.
Pictures::Pictures() = default;
Pictures::~Pictures() = default;

bool Pictures::begin(const workbench::Request& request, workbench::Sink& err,
                     workbench::Progress& progress) {
  request_ = request;
  if (!file_.open(request.outputFile, binaryName(request.picture), err)) return false;
  // sink() dereferences what open() creates, so nothing may ask for it earlier.
  progress.countOutput(file_.sink());
  progress.guard(file_.sink());
  if (request.listFile && request.form == workbench::Form::change) {
    plan_ = std::make_unique<PlanSheet>(request, file_.sink(), progress);
  } else if (request.listFile) {
    sheet_ = std::make_unique<ListSheet>(request, file_.sink(), progress);
  }
  return true;
}

void Pictures::pair(const workbench::ChannelInput& channel) {
  draw(channelBoard(channel));
}

void Pictures::change(const workbench::ChannelInput& from, const workbench::ChannelInput& to) {
  draw(changeBoard(from, to));
}

void Pictures::draw(const BoardContent& board) {
  const BoardGeometry at(board);
  Canvas canvas(request_.picture, file_.sink(), at.width(), at.height(), request_.dpi);
  drawBoard(canvas.cr(), board);
  drawn_ = canvas.finish();
  if (!drawn_ && file_.sink().error() == 0) failure_ = canvas.error();
}

// Valid only after begin() with a list file and a form other than change; otherwise sheet_ is
// null. changes() needs the change form in the same way.
workbench::ChannelRows& Pictures::list() {
  return *sheet_;
}

workbench::ChangeRows& Pictures::changes() {
  return *plan_;
}

// A write failure is said by the file, with its errno; anything else cairo met, here.
bool Pictures::end(bool complete, workbench::Sink& err) {
  const ListSheet* sheet = plan_ != nullptr ? &plan_->sheet() : sheet_.get();
  if (sheet != nullptr) {
    drawn_ = sheet->drawn();
    failure_ = sheet->failure();
  }
  if (!failure_.empty()) err.write("dmcal: cannot draw the picture: " + failure_ + '\n');
  // close() stands first so that it runs even when drawing failed. After too many rows for an
  // image, drawn_ is false, the replacement is dropped, and failure_ makes the result false.
  return file_.close(complete && drawn_, err) && failure_.empty();
}

}  // namespace dmcal::picture
