// Random bytes as a channel list, or as a change list, drawn as a sheet or a plan. Whatever the
// labels hold (markup, entities, control bytes, direction controls, broken characters), the sheet
// is drawn as a well-formed file of its format: a PDF with one page per started page of rows, an
// SVG document, a PNG; or, for an image holding more rows than it may, refused with its reason.
//
// Input: one set-up byte, then the list.
//   bits 0-1  format: PDF, SVG, PNG, PDF
//   bit  2    paper: A4 or letter
//   bit  3    a change list (a plan)
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "picture/library_caches.h"
#include "picture/list_sheet.h"
#include "picture/plan_sheet.h"
#include "workbench/list_run.h"

extern "C" const char* __lsan_default_suppressions() {
  return dmcal::picture::kLibraryCaches;
}

namespace dmcal::picture {
namespace {

using workbench::PictureFormat;

class BytesSource : public workbench::ByteSource {
 public:
  explicit BytesSource(std::string_view bytes) : rest_(bytes) {}
  long read(char* into, std::size_t size) override {
    const std::size_t count = std::min(size, rest_.size());
    std::memcpy(into, rest_.data(), count);
    rest_.remove_prefix(count);
    return static_cast<long>(count);
  }

 private:
  std::string_view rest_;
};

void check(bool condition) {
  if (!condition) std::abort();
}

// Everything written to the descriptor.
std::string contentsOf(int fd) {
  std::string bytes;
  char buffer[65536];
  ::lseek(fd, 0, SEEK_SET);
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

long countOf(std::string_view text, std::string_view part) {
  long count = 0;
  for (std::size_t at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++count;
  return count;
}

void checkFile(const workbench::Request& request, const std::string& file, long channels) {
  switch (request.picture) {
    case PictureFormat::pdf: {
      check(file.starts_with("%PDF-") && file.ends_with("%%EOF\n"));
      const SheetKind kind =
          request.form == workbench::Form::change ? SheetKind::plan : SheetKind::channels;
      const long perPage = SheetGeometry::paper(*request.paper, kind).rowsPerPage();
      const long pages = channels == 0 ? 1 : (channels + perPage - 1) / perPage;
      check(countOf(file, "<< /Type /Page %") == pages);
      break;
    }
    case PictureFormat::svg:
      check(file.starts_with("<?xml") && file.ends_with("</svg>\n"));
      break;
    case PictureFormat::png:
    case PictureFormat::none:
      check(file.starts_with("\x89PNG\r\n\x1A\n"));
      break;
  }
}

}  // namespace
}  // namespace dmcal::picture

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dmcal;
  if (size == 0) return 0;
  using picture::check;
  static constexpr workbench::PictureFormat kFormats[] = {
      workbench::PictureFormat::pdf, workbench::PictureFormat::svg, workbench::PictureFormat::png,
      workbench::PictureFormat::pdf};
  workbench::Request request;
  request.form = data[0] & 8 ? workbench::Form::change : workbench::Form::pair;
  request.listFile = "fuzz";
  request.picture = kFormats[data[0] & 3];
  request.paper = data[0] & 4 ? workbench::Paper::letter : workbench::Paper::a4;
  const int fd = ::memfd_create("sheet", MFD_CLOEXEC);
  check(fd >= 0);
  workbench::ListSummary summary;
  bool drawn = false;
  std::string failure;
  {
    workbench::FdSink out(fd);
    workbench::Progress progress;  // never started: no line
    picture::ListSheet sheet(request, out, progress);
    picture::PlanSheet plan(request, out, progress);
    picture::BytesSource source(
        std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    workbench::StringSink err;
    const bool changes = request.form == workbench::Form::change;
    workbench::ListOutput output;
    if (changes) {
      output.changes = &plan;
    } else {
      output.channels = &sheet;
    }
    summary =
        workbench::runList(source, "fuzz", output, err,
                           {.form = request.form, .listFormat = workbench::ListFormat::guess});
    const picture::ListSheet& drawnSheet = changes ? plan.sheet() : sheet;
    drawn = drawnSheet.drawn();
    failure = drawnSheet.failure();
    check(out.flush());
  }
  if (drawn) {
    picture::checkFile(request, picture::contentsOf(fd), summary.channels);
  } else {
    check(failure.find("holds at most") != std::string::npos);
  }
  ::close(fd);
  return 0;
}
