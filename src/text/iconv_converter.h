// One character at a time through iconv. The descriptor is opened on first use, so a run that
// never needs a conversion never loads a converter.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace dmcal {

class IconvConverter {
 public:
  IconvConverter(std::string to, std::string from) : to_(std::move(to)), from_(std::move(from)) {}
  ~IconvConverter();
  IconvConverter(IconvConverter&& other) noexcept;
  IconvConverter& operator=(IconvConverter&& other) noexcept;
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  // Converts one complete character and appends the result. False, appending nothing, when
  // iconv rejects it (invalid, incomplete or without a form in the target) or cannot open.
  bool convert(std::string_view character, std::string& out);

 private:
  bool open();

  std::string to_;
  std::string from_;
  iconv_t handle_ = reinterpret_cast<iconv_t>(-1);
  bool openFailed_ = false;
};

}  // namespace dmcal
