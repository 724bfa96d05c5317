# cmake -DCHECK=<check_ring_includes.cmake> -DFIXTURE=<dir> -P ring_check_test.cmake
#
# The ring include check run on a small tree: it must fail and name every
# forbidden include (quoted, indented, in a sub-folder, a C++ binding), and
# only those.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with forbidden includes:\n${report}")
endif()
foreach(expected "auth/uses_curl.cpp:3: #  include \"curl/curl.h\"" "pod/deep/uses_gio.h:2: #include <gio/gio.h>"
                 "pod/deep/uses_gio.h:3: #include <glibmm/ustring.h>")
  string(FIND "${report}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not name ${expected}:\n${report}")
  endif()
endforeach()
foreach(unexpected "uses_curl.cpp:2" "clean.cpp" "uses_gio.h:4")
  string(FIND "${report}" "${unexpected}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check named ${unexpected}, which is allowed:\n${report}")
  endif()
endforeach()
