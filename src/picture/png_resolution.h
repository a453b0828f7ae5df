// A PNG's resolution, written into the file as its pHYs chunk (pixels per metre), so that a
// viewer or printer takes a 300-dpi picture at its size rather than at 72 dpi. cairo's PNG writer
// writes none: its bytes pass through here, and the chunk goes in right after IHDR, where the
// format wants it (before the image data).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "workbench/streams.h"

namespace dmcal::picture {

// The PNG CRC-32 (ISO 3309) of `bytes`.
std::uint32_t pngCrc(std::string_view bytes);

// The pHYs chunk for `dpi`: length, type, the pixels per metre across and down, the unit
// (metre) and its CRC.
std::string resolutionChunk(int dpi);

class PngResolution {
 public:
  PngResolution(int dpi, workbench::Sink& out) : dpi_(dpi), out_(out) {}
  // Takes the next bytes of the PNG. False once the sink has failed.
  bool write(std::string_view bytes);

 private:
  int dpi_;
  workbench::Sink& out_;
  std::string head_;  // the signature and IHDR, until they are whole
  bool passing_ = false;
};

}  // namespace dmcal::picture
