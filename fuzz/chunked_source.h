// What the list fuzz targets share: bytes handed to the list reader a few at a time, so that
// lines cross its buffer everywhere, a check that stops the run where it fails, and the walk
// over a list run's reports.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "workbench/streams.h"

namespace dmcal::workbench {

class ChunkedSource : public ByteSource {
 public:
  ChunkedSource(std::string_view bytes, std::size_t chunk) : rest_(bytes), chunk_(chunk) {}
  long read(char* into, std::size_t size) override {
    const std::size_t count = std::min({size, chunk_, rest_.size()});
    std::memcpy(into, rest_.data(), count);
    rest_.remove_prefix(count);
    return static_cast<long>(count);
  }

 private:
  std::string_view rest_;
  std::size_t chunk_;
};

inline void check(bool condition) {
  if (!condition) std::abort();
}

// Checks that the reports on `err` ("dmcal: fuzz:LINE: ...") come in line order within the
// list's `lines`, and counts the lines with reports that `isWarning` does not take for warnings
// (a line with two bad fields has two reports).
inline long badReportLines(std::string_view err, long lines,
                           bool (*isWarning)(std::string_view report)) {
  long previous = 0, bad = 0, lastBad = 0;
  while (!err.empty()) {
    const std::size_t lf = err.find('\n');
    check(lf != err.npos);
    const std::string_view report = err.substr(0, lf);
    err.remove_prefix(lf + 1);
    check(report.starts_with("dmcal: fuzz:"));
    const long line = std::strtol(report.data() + 12, nullptr, 10);
    check(line >= previous && line >= 1 && line <= lines);
    previous = line;
    if (!isWarning(report) && line != lastBad) {
      ++bad;
      lastBad = line;
    }
  }
  return bad;
}

}  // namespace dmcal::workbench
