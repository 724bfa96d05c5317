# cmake -DCHECK=<check_style_colours.cmake> -DFIXTURE=<dir> -P style_check_test.cmake
#
# The style check run on a small tree: it must fail and name every colour and
# style sheet outside a theme folder (an ARGB literal, a "#rrggbb" in CSS
# text, a CSS provider, an rgba() in CSS text, a colour in a comment) and
# only those: not a theme folder, not an HTML entity or a mask, and not a
# CSS provider in a file the check is told to allow.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -DFOLDERS=app,frame,platform
                        -DALLOWED=platform/gtk/allowed.cpp -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with colours outside the theme:\n${report}")
endif()
foreach(expected "frame/views/login/coloured.cpp:3:" "frame/views/login/coloured.cpp:4:"
                 "frame/views/login/coloured.cpp:5:" "frame/views/login/coloured.cpp:6:"
                 "app/views/see_through.h:2:" "platform/gtk/window_background.cpp:2:")
  string(FIND "${report}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the check did not name ${expected}:\n${report}")
  endif()
endforeach()
foreach(unexpected "coloured.cpp:7:" "coloured.cpp:8:" "coloured.cpp:9:" "theme_rules.cpp")
  string(FIND "${report}" "${unexpected}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the check named ${unexpected}, which is allowed:\n${report}")
  endif()
endforeach()

# A file it is told to allow may hold a CSS provider, never a hex colour.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -DFOLDERS=platform
                        -DALLOWED=platform/gtk/window_background.cpp -P ${CHECK}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the check refused an allowed CSS provider:\n${out}${err}")
endif()
