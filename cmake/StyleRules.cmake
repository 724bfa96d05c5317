# One way to style: colours and style sheets live in the theme folders only.
# Every build scans the sources (a custom target is always out of date), and
# the GTK libraries are built only after the scan passed.
add_custom_target(nightdial-style-colours ALL
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/check_style_colours.cmake
  COMMENT "Checking that no colour or style sheet sits outside the theme folders"
  VERBATIM)
foreach(target nightdial-frame nightdial-app)
  if(TARGET ${target})
    add_dependencies(${target} nightdial-style-colours)
  endif()
endforeach()
