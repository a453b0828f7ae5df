# Reads every #include "..." line under src/ and fails on an edge between folders that the table
# below does not allow, on a cycle in the table, and, where they are given, on any difference
# between the table and the libraries' links (LINKED, from linked_layers.cmake) or README's
# table (README). Run as: cmake -DSOURCE_DIR=<src> [-DLINKED=<file>] [-DREADME=<file>]
# -P layers.cmake
#
# The allowed edges, "from to": a folder may include its own headers and those of the folders
# listed for it, nothing else. Higher layers first; every edge points down.
set(allowed
  # The entry point: the specified program, the command-line forms, the POSIX platform.
  ". calc"  ". console"  ". console/lifecycle"  ". console/platform/host"  ". picture"
  ". workbench"
  # The board pictures: the command-line forms' channel results, drawn, and the file they go to;
  # never the console run-time.
  "picture posix"  "picture text"  "picture workbench"
  # The command-line forms: the diode arithmetic, the number texts, text and the host's descriptors;
  # never the console run-time.
  "workbench calc"  "workbench console/numtext"  "workbench posix"  "workbench text"
  # The main program over the console run-time's statements.
  "calc console"  "calc console/errors"  "calc console/input"  "calc console/lifecycle"
  "calc console/numtext"  "calc console/output"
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
  # The platform in a browser page: the same interface, screen and keyboard, no POSIX.
  "console/platform/browser console/platform"  "console/platform/browser console/platform/keyboard"
  "console/platform/browser console/platform/screen"
  "console/platform console/platform/keyboard"  "console/platform console/platform/screen"
  "console/platform/keyboard text"  "console/platform/screen text"
  "console/platform/screen posix"
)

cmake_minimum_required(VERSION 3.22)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<src> [-DLINKED=<file>] [-DREADME=<file>] -P layers.cmake")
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

# The table itself has no cycle: folders with no edge left are taken away until none remain.
set(edges ${allowed})
set(folders "")
foreach(edge IN LISTS allowed)
  string(REPLACE " " ";" ends "${edge}")
  list(APPEND folders ${ends})
endforeach()
list(REMOVE_DUPLICATES folders)
while(folders)
  set(lowest "")
  foreach(folder IN LISTS folders)
    set(uses "")
    foreach(edge IN LISTS edges)
      if(edge MATCHES "^${folder} ")
        set(uses 1)
      endif()
    endforeach()
    if(NOT uses)
      list(APPEND lowest ${folder})
    endif()
  endforeach()
  if(NOT lowest)
    message(FATAL_ERROR "include layers: the table has a cycle; these folders are on it or use it: "
                        "${folders}")
  endif()
  list(REMOVE_ITEM folders ${lowest})
  foreach(folder IN LISTS lowest)
    list(FILTER edges EXCLUDE REGEX " ${folder}$")
  endforeach()
endwhile()

# The edges of another listing of the layers against the table, both ways.
function(compare_with_table what)
  set(listed ${ARGN})
  foreach(edge IN LISTS listed)
    if(NOT edge IN_LIST allowed)
      message(SEND_ERROR "${what} has the edge ${edge}, the table has not")
      set(bad 1 PARENT_SCOPE)
    endif()
  endforeach()
  foreach(edge IN LISTS allowed)
    if(NOT edge IN_LIST listed)
      message(SEND_ERROR "the table has the edge ${edge}, ${what} has not")
      set(bad 1 PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# The libraries' target_link_libraries (written at configure time by linked_layers.cmake).
if(LINKED)
  file(STRINGS ${LINKED} linked)
  compare_with_table("the CMake libraries" ${linked})
endif()

# README's table: a row names one folder or more (`src` for the entry point) and what they use.
if(README)
  file(READ ${README} text)
  string(FIND "${text}" "| folder | may use |" start)
  string(SUBSTRING "${text}" ${start} -1 text)
  string(FIND "${text}" "\n\n" end)
  string(SUBSTRING "${text}" 0 ${end} text)
  string(REPLACE "\n" ";" rows "${text}")
  set(shown "")
  foreach(row IN LISTS rows)
    string(REGEX MATCH "^\\|([^|]*)\\|([^|]*)\\|" cells "${row}")
    set(used "${CMAKE_MATCH_2}")
    string(REGEX MATCHALL "`[^`]+`" froms "${CMAKE_MATCH_1}")
    string(REGEX MATCHALL "`[^`]+`" tos "${used}")
    foreach(from IN LISTS froms)
      string(REGEX REPLACE "^`src`$" "." from "${from}")
      string(REPLACE "`" "" from "${from}")
      foreach(to IN LISTS tos)
        string(REPLACE "`" "" to "${to}")
        list(APPEND shown "${from} ${to}")
      endforeach()
    endforeach()
  endforeach()
  compare_with_table("README" ${shown})
endif()
if(bad)
  message(FATAL_ERROR "include layers: the table, the libraries and README disagree")
endif()
set(same "")
if(LINKED)
  string(APPEND same "; the libraries link the same edges")
endif()
if(README)
  string(APPEND same "; README shows the same table")
endif()
message(STATUS "include layers: ${count} files, every edge allowed; the table has no cycle${same}")
