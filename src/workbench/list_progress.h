// What a list run tells of its progress: each line it takes. The command line's progress line
// (progress.h) listens; the list run itself knows no terminal and no clock, and so builds where
// there is neither.
#pragma once

#include <cstdint>

namespace dmcal::workbench {

class ListProgress {
 public:
  virtual ~ListProgress() = default;
  // One line of the input taken; `consumed`: the input's bytes up to its end.
  virtual void line(std::uint64_t consumed) = 0;
};

}  // namespace dmcal::workbench
