// What the list fuzz targets share: bytes handed to the list reader a few at a time, so that
// lines cross its buffer everywhere, and a check that stops the run where it fails.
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

}  // namespace dmcal::workbench
