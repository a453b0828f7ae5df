# Writes the folder edges that the libraries' target_link_libraries name, one "from to" a line,
# for the include_layers check to compare with its table. Included from tests/CMakeLists.txt,
# after src/ has made its targets.
set(dmcal_layer_targets
  ".=dmcal"  "calc=dmcal_calc"  "calc=dmcal_diodes"  "console=dmcal_runtime"  "console/errors=dmcal_errors"
  "console/input=dmcal_input"  "console/lifecycle=dmcal_lifecycle"
  "console/lineedit=dmcal_lineedit"  "console/numtext=dmcal_numtext"
  "console/output=dmcal_output"  "console/platform=dmcal_platform"
  "console/platform/host=dmcal_host"  "console/platform/keyboard=dmcal_keyboard"
  "console/platform/screen=dmcal_screen"  "picture=dmcal_picture_launcher"
  "picture=dmcal_picture"  "picture=dmcal_board_layout"  "posix=dmcal_posix"  "text=dmcal_text"
  "workbench=dmcal_workbench"  "workbench=dmcal_forms")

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

# The portable core, which the browser page is built from: every library it links, however
# indirectly, and the sources of each (for the portable_core check).
set(dmcal_core_targets dmcal_diodes dmcal_numtext dmcal_text dmcal_forms dmcal_board_layout)
set(dmcal_core_closure "")
set(pending ${dmcal_core_targets})
while(pending)
  list(POP_FRONT pending target)
  if(target IN_LIST dmcal_core_closure OR NOT TARGET ${target})
    continue()
  endif()
  list(APPEND dmcal_core_closure ${target})
  get_target_property(type ${target} TYPE)
  get_target_property(linked ${target} INTERFACE_LINK_LIBRARIES)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(private ${target} LINK_LIBRARIES)
    list(APPEND linked ${private})
  endif()
  foreach(library IN LISTS linked)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
    if(library AND NOT library MATCHES "-NOTFOUND$")
      list(APPEND pending ${library})
    endif()
  endforeach()
endwhile()
set(dmcal_core_text "")
foreach(target IN LISTS dmcal_core_closure)
  string(APPEND dmcal_core_text "target ${target}\n")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    continue()
  endif()
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${dir})
    string(APPEND dmcal_core_text "source ${source}\n")
  endforeach()
endforeach()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/portable_core.txt "${dmcal_core_text}")
