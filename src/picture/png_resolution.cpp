#include "picture/png_resolution.h"

#include <array>
#include <cmath>

namespace dmcal::picture {
namespace {

// The signature (8 bytes), then IHDR: length 13, type, 13 bytes of data, CRC.
constexpr std::string_view kSignature = "\x89PNG\r\n\x1A\n";
constexpr std::string_view kHeaderStart{"\0\0\0\x0DIHDR", 8};
constexpr std::size_t kHeadSize = 8 + 4 + 4 + 13 + 4;

constexpr std::array<std::uint32_t, 256> crcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

void appendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

}  // namespace

std::uint32_t pngCrc(std::string_view bytes) {
  static constexpr std::array<std::uint32_t, 256> kTable = crcTable();
  std::uint32_t c = 0xFFFFFFFFU;
  for (char byte : bytes) c = kTable[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFU;
}

std::string resolutionChunk(int dpi) {
  // An inch is 0.0254 m exactly; 300 dpi is 11811 pixels a metre, 96 dpi 3780.
  const auto perMetre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
  std::string chunk;
  appendBigEndian(chunk, 9);
  chunk += "pHYs";
  appendBigEndian(chunk, perMetre);
  appendBigEndian(chunk, perMetre);
  chunk += '\x01';  // the unit is the metre
  appendBigEndian(chunk, pngCrc(std::string_view(chunk).substr(4)));
  return chunk;
}

bool PngResolution::write(std::string_view bytes) {
  if (!passing_) {
    const std::size_t taken = std::min(bytes.size(), kHeadSize - head_.size());
    head_.append(bytes.substr(0, taken));
    bytes.remove_prefix(taken);
    if (head_.size() < kHeadSize) return !out_.failed();
    passing_ = true;
    // Anything but a PNG's signature and IHDR goes on as it came.
    const bool png = head_.starts_with(kSignature) && head_.substr(8, 8) == kHeaderStart;
    out_.write(head_);
    if (png) out_.write(resolutionChunk(dpi_));
    head_.clear();
  }
  if (!bytes.empty()) out_.write(bytes);
  return !out_.failed();
}

}  // namespace dmcal::picture
