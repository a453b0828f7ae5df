// Terminal settings compared as a program restores them: the flags and the control characters
// (the speeds are not the program's to change).
#pragma once

#include <termios.h>

#include <cstring>

namespace dmcal::test {

inline bool sameTermios(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace dmcal::test
