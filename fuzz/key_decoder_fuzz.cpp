// Terminal bytes to keys, with time between the reads. The input is a sequence of reads, each a
// byte of delay (in 2 ms steps, so that the lone-Esc and cut-off timeouts fall due or not), a
// length byte and that many bytes; the first byte picks the terminal's charset (bit 0: GB).
//
// The decoder must take anything without failing, give the same keys whether a read's bytes
// come in one piece or one by one, and have nothing left pending once enough time has passed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/platform/keyboard/key_decoder.h"

namespace {

using dmcal::Key;
using dmcal::KeyDecoder;

[[noreturn]] void failDecoder(const char* why) {
  std::fprintf(stderr, "key decoder: %s\n", why);
  std::abort();
}

bool sameKeys(const std::vector<Key>& a, const std::vector<Key>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].byte != b[i].byte || a[i].scan != b[i].scan) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auto family = (data[0] & 1) ? dmcal::CharsetFamily::gb : dmcal::CharsetFamily::utf8;
  KeyDecoder whole(family);
  KeyDecoder byByte(family);
  std::vector<Key> wholeKeys, byteKeys;
  KeyDecoder::Clock::time_point now{};
  for (std::size_t pos = 1; pos + 1 < size;) {
    now += std::chrono::milliseconds(2 * data[pos]);
    const std::size_t length = std::min<std::size_t>(data[pos + 1], size - pos - 2);
    const std::string_view read(reinterpret_cast<const char*>(data) + pos + 2, length);
    pos += 2 + length;
    // What is due before this read is resolved first, by either way of feeding.
    whole.feed(read, now, wholeKeys);
    if (read.empty()) byByte.feed(read, now, byteKeys);
    for (char c : read) byByte.feed(std::string_view(&c, 1), now, byteKeys);
  }
  now += std::chrono::seconds(2);
  whole.expire(now, wholeKeys);
  byByte.expire(now, byteKeys);
  if (whole.deadline() || byByte.deadline()) failDecoder("something still pending");
  if (!sameKeys(wholeKeys, byteKeys)) failDecoder("keys depend on how the bytes were split");
  return 0;
}
