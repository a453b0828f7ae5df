# How the program is linked. Each linker option is used only where this toolchain's linker takes
# it without a warning: an older linker ignores what it does not know, with a warning, and the
# check turns that warning into an error so that the option is left out instead.
include(CheckLinkerFlag)

# dmcal_link_if_accepted(<option>...): links the program with the options where the linker takes
# them all.
function(dmcal_link_if_accepted)
  string(MAKE_C_IDENTIFIER "DMCAL_LINKER_TAKES_${ARGN}" result)
  check_linker_flag(CXX "LINKER:--fatal-warnings;${ARGN}" ${result})
  if(${result})
    target_link_options(dmcal PRIVATE ${ARGN})
  endif()
endfunction()

# Only the shared libraries the program uses are needed at run time, and unused sections of the
# static libraries are left out: fewer pages to map before the first statement.
dmcal_link_if_accepted(LINKER:--as-needed)
dmcal_link_if_accepted(LINKER:--gc-sections)
# Relative relocations packed (DT_RELR): fewer for the loader to apply at start-up. A binary
# linked so needs a C library of 2.36 or later, which no symbol says: the package cpack makes
# declares it (packaging/), but a distribution's packaging tools would not see it. So only the
# project's own build types pack them; a build with a distribution's flags (build type None) is
# linked as those flags say.
if(NOT CMAKE_BUILD_TYPE STREQUAL "None")
  dmcal_link_if_accepted(LINKER:-z,pack-relative-relocs)
endif()

if(DMCAL_STATIC_RUNTIME)
  # Linking the C++ run-time in keeps start-up to what a C program pays: no symbol look-ups in a
  # large shared library before the first statement.
  target_link_options(dmcal PRIVATE -static-libstdc++ -static-libgcc)
endif()
