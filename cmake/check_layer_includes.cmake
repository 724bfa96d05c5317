# cmake -DROOT=<source dir> -DLAYERS=<rules> -P check_layer_includes.cmake
#
# Fails when a folder includes a header of a sibling folder it may not use:
# a layer above it, or a sibling beside it that it does not build on. The
# rules are joined by "|", each "<parent>/<folder>:<sibling>,<sibling>...":
# a file under <parent>/<folder>/ may include "<parent>/<x>/..." only for x
# its own folder or one of the siblings named. So "pod/acl:encryption,http"
# lets pod/acl/ include pod/encryption/ and pod/http/ and nothing else of
# pod/, and "frame/services:" keeps frame/services/ from frame/views/.
# EXEMPT (joined by "|") names files, relative to ROOT, that the check
# passes over: those not yet brought into line, a list that only shrinks.
# Each offending line is printed as file:line: text.
cmake_policy(VERSION 3.25)
if(NOT DEFINED ROOT OR NOT DEFINED LAYERS)
  message(FATAL_ERROR "check_layer_includes: ROOT and LAYERS must be set")
endif()

string(REPLACE "|" ";" rules "${LAYERS}")
string(REPLACE "|" ";" exempt "${EXEMPT}")
set(found "")
foreach(rule IN LISTS rules)
  if(rule STREQUAL "")
    continue()
  endif()
  if(NOT rule MATCHES "^([a-z_]+)/([a-z_]+):([a-z_,]*)$")
    message(FATAL_ERROR "check_layer_includes: bad rule \"${rule}\"")
  endif()
  set(parent "${CMAKE_MATCH_1}")
  set(folder "${CMAKE_MATCH_2}")
  string(REPLACE "," ";" allowed "${CMAKE_MATCH_3}")
  list(APPEND allowed "${folder}")
  file(GLOB_RECURSE files LIST_DIRECTORIES false
       "${ROOT}/${parent}/${folder}/*.h" "${ROOT}/${parent}/${folder}/*.hpp" "${ROOT}/${parent}/${folder}/*.c"
       "${ROOT}/${parent}/${folder}/*.cc" "${ROOT}/${parent}/${folder}/*.cpp" "${ROOT}/${parent}/${folder}/*.inc")
  list(SORT files)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH name "${ROOT}" "${file}")
    if(name IN_LIST exempt)
      continue()
    endif()
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]${parent}/")
    file(STRINGS "${file}" all)
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]${parent}/([^/\">]+)(/|[\">])")
        continue()
      endif()
      set(target "${CMAKE_MATCH_1}")
      if(CMAKE_MATCH_2 STREQUAL "/" AND target IN_LIST allowed)
        continue()
      endif()
      list(FIND all "${line}" index)
      math(EXPR number "${index} + 1")
      string(STRIP "${line}" text)
      string(APPEND found "  ${name}:${number}: ${text}\n")
    endforeach()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "includes that run up or across the layers (a folder includes only itself and the "
                      "layers below it):\n${found}")
endif()
