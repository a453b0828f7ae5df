// The C library's character set converters, left out of the program's module: the page's
// terminal is UTF-8, and GB2312 and UTF-8 convert by the table compiled in (text/gb2312_table.h),
// so no converter is ever opened, and the library's own, with their tables of every legacy
// character set (about 140 KB of the module), would only make the page larger. One asked for is
// not there, as iconv_open says of a conversion it does not know.
#include <errno.h>
#include <iconv.h>

#include <cstddef>

extern "C" {

iconv_t iconv_open(const char*, const char*) {
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}

std::size_t iconv(iconv_t, char**, std::size_t*, char**, std::size_t*) {
  errno = EBADF;
  return static_cast<std::size_t>(-1);
}

int iconv_close(iconv_t) {
  return 0;
}

}  // extern "C"
