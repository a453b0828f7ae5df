/*
 * Converts single characters through an iconv descriptor that the object owns and opens late.
 * convert() goes through open(), which keeps both outcomes: an open handle_ is reused, and
 * openFailed_ stops another iconv_open. Moving hands the descriptor over and leaves kClosed
 * behind, so it is closed once.
 */
#include "text/iconv_converter.h"

#include <utility>

namespace dmcal {

namespace {
// iconv_open returns this same value on failure, so one comparison covers both "not opened yet"
// and "could not be opened".
const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);
}

IconvConverter::~IconvConverter() {
  if (handle_ != kClosed) iconv_close(handle_);
}

IconvConverter::IconvConverter(IconvConverter&& other) noexcept
    : to_(std::move(other.to_)),
      from_(std::move(other.from_)),
      handle_(std::exchange(other.handle_, kClosed)),
      openFailed_(other.openFailed_) {}

IconvConverter& IconvConverter::operator=(IconvConverter&& other) noexcept {
  if (this != &other) {
    if (handle_ != kClosed) iconv_close(handle_);
    to_ = std::move(other.to_);
    from_ = std::move(other.from_);
    handle_ = std::exchange(other.handle_, kClosed);
    openFailed_ = other.openFailed_;
  }
  return *this;
}

bool IconvConverter::open() {
  if (handle_ != kClosed) return true;
  if (openFailed_) return false;
  handle_ = iconv_open(to_.c_str(), from_.c_str());
  openFailed_ = handle_ == kClosed;
  return !openFailed_;
}

bool IconvConverter::convert(std::string_view character, std::string& out) {
  if (character.empty() || !open()) return false;
  iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
  char buffer[16];
  char* in = const_cast<char*>(character.data());
  std::size_t inLeft = character.size();
  char* next = buffer;
  std::size_t outLeft = sizeof buffer;
  if (iconv(handle_, &in, &inLeft, &next, &outLeft) == static_cast<std::size_t>(-1) ||
      inLeft != 0) {
    return false;
  }
  // A stateful target may need its closing shift sequence.
  if (iconv(handle_, nullptr, nullptr, &next, &outLeft) == static_cast<std::size_t>(-1)) {
    return false;
  }
  // out grows here, after both iconv calls have succeeded; a result over 16 bytes fails like any
  // other error.
  out.append(buffer, static_cast<std::size_t>(next - buffer));
  return true;
}

}  // namespace dmcal
