# cmake -DCHECK=<check_layer_includes.cmake> -DFIXTURE=<dir> -P layer_check_test.cmake
#
# The layer include check run on a small tree: it must fail and name every
# include that runs up, across or out of the layers (an indented one, one of
# a file in no layer, one in a sub-folder), and none that goes down, stays
# in its folder or comes from an exempt file.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE}
                        "-DLAYERS=pod/low:|pod/side:low|pod/high:low|frame/services:base|frame/views:base,services"
                        -DEXEMPT=frame/services/exempt.cpp -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with upward includes:\n${report}")
endif()
foreach(expected "pod/low/low.h:3: #  include \"pod/high/high.h\"" "pod/low/low.h:4: #include \"pod/side/side.h\""
                 "pod/low/low.h:5: #include \"pod/loose.h\""
                 "frame/services/deep/outcome.cpp:2: #include \"frame/views/snack_bar.h\"")
  string(FIND "${report}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not name ${expected}:\n${report}")
  endif()
endforeach()
foreach(unexpected "pod/low/low.cpp:" "pod/high/high.h:" "pod/side/side.h:" "ids.h" "exempt.cpp" "page.cpp")
  string(FIND "${report}" "${unexpected}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check named ${unexpected}, which is allowed:\n${report}")
  endif()
endforeach()
