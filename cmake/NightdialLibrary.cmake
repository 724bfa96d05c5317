# nightdial_library(<name> FOLDER <dir> [EXCLUDE <subdir>...] [DEPS <target>...])
#
# One shared library per source folder. Sources are picked up from the folder
# so that adding a file needs no edit here; headers are included from the
# repository root ("platform/prefs_store.h").
function(nightdial_library name)
  cmake_parse_arguments(ARG "" "FOLDER" "EXCLUDE;DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${ARG_FOLDER}/*.cpp ${ARG_FOLDER}/*.c)
  foreach(sub IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${ARG_FOLDER}/${sub}/")
  endforeach()
  if(NOT sources)
    # A ring with no code yet still builds, so that its dependants link.
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  # Calls inside a library bind inside it, and inline functions are not
  # exported: far fewer symbols for the dynamic linker to look up at start.
  target_compile_options(${name} PRIVATE -fvisibility-inlines-hidden -fno-semantic-interposition)
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions -Wl,--as-needed)
  # The build tree has the installed layout (the libraries side by side in
  # lib/), so the installed search path serves both. CMake would otherwise
  # pad the build tree's path with empty entries to make room for the
  # rewrite at install, and the dynamic linker reads an empty entry as the
  # current folder.
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib
    INSTALL_RPATH "$ORIGIN"
    BUILD_WITH_INSTALL_RPATH ON)
  install(TARGETS ${name} LIBRARY DESTINATION ${NIGHTDIAL_INSTALL_DIR}/lib)
endfunction()

# nightdial_precompile(<target> <header>...): the heavy library headers that
# most of a target's files include, compiled once for the target instead of
# once per file (NIGHTDIAL_PCH, on by default). Each file still includes what
# it uses.
function(nightdial_precompile name)
  if(NIGHTDIAL_PCH)
    foreach(header IN LISTS ARGN)
      # C++ headers only: a library may have C files too.
      string(REPLACE ">" "$<ANGLE-R>" header "${header}")
      target_precompile_headers(${name} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
    endforeach()
  endif()
endfunction()
