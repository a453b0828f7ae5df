# Reads every #include "..." line under src/ and fails on an edge between folders that the table
# below does not allow. Run as: cmake -DSOURCE_DIR=<src> -P layers.cmake
#
# The allowed edges, "from to": a folder may include its own headers and those of the folders
# listed for it, nothing else. Higher layers first; every edge points down.
set(allowed
  # The entry point: the specified program, the command-line forms, the POSIX platform.
  ". calc"  ". console"  ". console/lifecycle"  ". console/platform/host"  ". picture"
  ". workbench"
  # The board pictures: the command-line forms' channel results, drawn; never the console run-time.
  "picture calc"  "picture console/numtext"  "picture posix"  "picture text"  "picture workbench"
  # The command-line forms: the diode arithmetic, the number texts, text and the host's descriptors;
  # never the console run-time.
  "workbench calc"  "workbench console/numtext"  "workbench posix"  "workbench text"
  # The main program over the console run-time's statements.
  "calc console"  "calc console/errors"  "calc console/input"  "calc console/lifecycle"
  "calc console/output"
  # The run-time's statements over its one state (console) and the platform interface.
  "console/input console"  "console/input console/errors"  "console/input console/lineedit"
  "console/input console/numtext"  "console/input console/output"
  "console/lineedit console"  "console/lineedit console/errors"  "console/lineedit console/lifecycle"
  "console/lineedit console/output"  "console/lineedit console/platform/keyboard"
  "console/lifecycle console"  "console/lifecycle console/errors"  "console/lifecycle console/output"
  "console/output console"  "console/output console/errors"  "console/output console/numtext"
  "console/errors console"  "console/errors console/numtext"  "console/errors console/platform"
  "console console/platform"
  # The platform: the POSIX implementation over the interface, which is made of screen and keyboard.
  "console/platform/host console/platform"  "console/platform/host console/platform/keyboard"
  "console/platform/host console/platform/screen"  "console/platform/host posix"
  "console/platform/host text"
  "console/platform console/platform/keyboard"  "console/platform console/platform/screen"
  "console/platform/keyboard text"  "console/platform/screen text"
)

cmake_minimum_required(VERSION 3.22)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<src> -P layers.cmake")
endif()
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(bad 0)
foreach(file IN LISTS files)
  get_filename_component(from ${file} DIRECTORY)
  if(from STREQUAL "")
    set(from ".")
  endif()
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
    get_filename_component(to ${header} DIRECTORY)
    if(to STREQUAL "")
      set(to ".")
    endif()
    if(to STREQUAL from)
      continue()
    endif()
    if(NOT "${from} ${to}" IN_LIST allowed)
      message(SEND_ERROR "${file}: includes ${header}: ${from} may not use ${to}")
      set(bad 1)
    endif()
  endforeach()
endforeach()
list(LENGTH files count)
if(bad)
  message(FATAL_ERROR "include layers: edges outside the table")
endif()
message(STATUS "include layers: ${count} files, every edge allowed")
