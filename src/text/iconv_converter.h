// One character at a time through iconv. The descriptor is opened on first use, so a run that
// never needs a conversion never loads a converter. Between GB2312 and UTF-8 the compiled-in
// table (gb2312_table.h) converts instead, the same in every build.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace dmcal {

class IconvConverter {
 public:
  IconvConverter(std::string to, std::string from);
  ~IconvConverter();
  IconvConverter(IconvConverter&& other) noexcept;
  IconvConverter& operator=(IconvConverter&& other) noexcept;
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  // Converts one complete character and appends the result. False, appending nothing, when
  // iconv rejects it (invalid, incomplete or without a form in the target) or cannot open.
  bool convert(std::string_view character, std::string& out);

 private:
  enum class Route : unsigned char { iconv, gb2312ToUtf8, utf8ToGb2312 };

  bool open();

  Route route_;
  std::string to_;
  std::string from_;
  iconv_t handle_ = reinterpret_cast<iconv_t>(-1);
  bool openFailed_ = false;
};

}  // namespace dmcal
