/*
 * Converts one character per call between two named character sets. The constructor picks the
 * route: GB2312 and UTF-8, in either direction, go to the compiled-in table, and other pairs go to
 * an iconv descriptor that is opened by the first convert() to need it. The object owns that
 * descriptor, and a move hands it over and leaves the source closed, so it is closed once.
 */
#include "text/iconv_converter.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "text/gb2312_table.h"

namespace dmcal {

namespace {
const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);

bool sameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

}  // namespace

// The route compares both names before they are moved away, which relies on route_ being declared
// ahead of to_ and from_.
IconvConverter::IconvConverter(std::string to, std::string from)
    : route_(sameName(from, "GB2312") && sameName(to, "UTF-8")   ? Route::gb2312ToUtf8
             : sameName(from, "UTF-8") && sameName(to, "GB2312") ? Route::utf8ToGb2312
                                                                 : Route::iconv),
      to_(std::move(to)),
      from_(std::move(from)) {}

IconvConverter::~IconvConverter() {
  if (handle_ != kClosed) iconv_close(handle_);
}

IconvConverter::IconvConverter(IconvConverter&& other) noexcept
    : route_(other.route_),
      to_(std::move(other.to_)),
      from_(std::move(other.from_)),
      handle_(std::exchange(other.handle_, kClosed)),
      openFailed_(other.openFailed_) {}

IconvConverter& IconvConverter::operator=(IconvConverter&& other) noexcept {
  if (this != &other) {
    if (handle_ != kClosed) iconv_close(handle_);
    route_ = other.route_;
    to_ = std::move(other.to_);
    from_ = std::move(other.from_);
    handle_ = std::exchange(other.handle_, kClosed);
    openFailed_ = other.openFailed_;
  }
  return *this;
}

bool IconvConverter::open() {
  if (handle_ != kClosed) return true;
  // A failed open is remembered, so later characters fail at once instead of asking iconv again.
  if (openFailed_) return false;
  handle_ = iconv_open(to_.c_str(), from_.c_str());
  openFailed_ = handle_ == kClosed;
  return !openFailed_;
}

bool IconvConverter::convert(std::string_view character, std::string& out) {
  if (character.empty()) return false;
  if (route_ == Route::gb2312ToUtf8) return gb2312::toUtf8(character, out);
  if (route_ == Route::utf8ToGb2312) return gb2312::fromUtf8(character, out);
  if (!open()) return false;
  iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
  char buffer[16];
  char* in = const_cast<char*>(character.data());
  std::size_t inLeft = character.size();
  char* next = buffer;
  std::size_t outLeft = sizeof buffer;
  // Bytes already in the buffer are dropped on failure, which includes a result too long for its
  // 16 bytes.
  if (iconv(handle_, &in, &inLeft, &next, &outLeft) == static_cast<std::size_t>(-1) ||
      inLeft != 0) {
    return false;
  }
  // A stateful target may need its closing shift sequence.
  if (iconv(handle_, nullptr, nullptr, &next, &outLeft) == static_cast<std::size_t>(-1)) {
    return false;
  }
  out.append(buffer, static_cast<std::size_t>(next - buffer));
  return true;
}

}  // namespace dmcal
