# The terminal library (ncurses' libtinfo) is always the system's shared one. The program loads
# it by its shared object name only when it draws a terminal (src/console/platform/screen/
# terminal_library.h), so the name is read here from the library found, and the package declares
# the library's package by hand: dpkg-shlibdeps cannot see a library that is loaded, not linked.
pkg_check_modules(TINFO REQUIRED tinfo)
find_program(DMCAL_READELF NAMES ${CMAKE_READELF} readelf REQUIRED)
list(GET TINFO_LINK_LIBRARIES 0 tinfo_library)
execute_process(COMMAND ${DMCAL_READELF} --dynamic ${tinfo_library} OUTPUT_VARIABLE tinfo_dynamic
                RESULT_VARIABLE tinfo_result)
if(NOT tinfo_result EQUAL 0 OR NOT tinfo_dynamic MATCHES "Library soname: \\[([^]]+)\\]")
  message(FATAL_ERROR "no shared object name in ${tinfo_library}")
endif()
set(DMCAL_TINFO_SONAME ${CMAKE_MATCH_1})
# Debian names a library's package for its shared object name: libtinfo.so.6 is in libtinfo6.
string(REGEX REPLACE "\\.so\\.?" "" DMCAL_TINFO_DEBIAN_PACKAGE ${DMCAL_TINFO_SONAME})
message(STATUS "Terminal library: ${DMCAL_TINFO_SONAME} (package ${DMCAL_TINFO_DEBIAN_PACKAGE})")
