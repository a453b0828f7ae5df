# Writes the folder edges that the libraries' target_link_libraries name, one "from to" a line,
# for the include_layers check to compare with its table. Included from tests/CMakeLists.txt,
# after src/ has made its targets.
set(dmcal_layer_targets
  ".=dmcal"  "calc=dmcal_calc"  "console=dmcal_runtime"  "console/errors=dmcal_errors"
  "console/input=dmcal_input"  "console/lifecycle=dmcal_lifecycle"
  "console/lineedit=dmcal_lineedit"  "console/numtext=dmcal_numtext"
  "console/output=dmcal_output"  "console/platform=dmcal_platform"
  "console/platform/host=dmcal_host"  "console/platform/keyboard=dmcal_keyboard"
  "console/platform/screen=dmcal_screen"  "picture=dmcal_picture_launcher"
  "picture=dmcal_picture"  "posix=dmcal_posix"  "text=dmcal_text"  "workbench=dmcal_workbench")

function(dmcal_layer_of target out)
  set(folder "")
  foreach(pair IN LISTS dmcal_layer_targets)
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 1 name)
    if(name STREQUAL target)
      list(GET parts 0 folder)
    endif()
  endforeach()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

set(dmcal_linked_edges "")
foreach(pair IN LISTS dmcal_layer_targets)
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 from)
  list(GET parts 1 target)
  if(NOT TARGET ${target})
    continue()  # the pictures, in a build without them
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(linked ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(linked ${target} LINK_LIBRARIES)
  endif()
  foreach(library IN LISTS linked)
    dmcal_layer_of("${library}" to)
    if(NOT to STREQUAL "" AND NOT to STREQUAL from)
      list(APPEND dmcal_linked_edges "${from} ${to}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES dmcal_linked_edges)
list(JOIN dmcal_linked_edges "\n" dmcal_linked_text)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/linked_layers.txt "${dmcal_linked_text}\n")
