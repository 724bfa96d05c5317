# The package's release notes made from a changelog: a fixture with
# semicolons, unbalanced square brackets, markdown marks, XML's special
# characters, a heading with items and a line long enough to wrap gives the
# expected metainfo releases and Debian changelog (weekdays included), and a
# version the changelog lacks fails the build.
#   cmake -DSOURCE=<repo> -DWORK=<folder> -P packaging_releases_test.cmake
set(fixture ${SOURCE}/tests/data/packaging)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(args -DCHANGELOG=${fixture}/CHANGELOG.md -DMETAINFO_IN=${fixture}/metainfo.xml.in
    -DMETAINFO_OUT=${WORK}/metainfo.xml -DDEB_CHANGELOG_OUT=${WORK}/changelog "-DMAINTAINER=Maker <maker@example.org>")

execute_process(COMMAND ${CMAKE_COMMAND} ${args} -DVERSION=0.2.0 -P ${SOURCE}/cmake/packaging_releases.cmake
                RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the generator failed on the fixture: ${errors}")
endif()
foreach(pair "metainfo.xml;expected-metainfo.xml" "changelog;expected-changelog")
  list(GET pair 0 made)
  list(GET pair 1 expected)
  file(READ ${WORK}/${made} got)
  file(READ ${fixture}/${expected} want)
  if(NOT got STREQUAL want)
    message(FATAL_ERROR "${made} differs from ${expected}:\n${got}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} ${args} -DVERSION=0.3.0 -P ${SOURCE}/cmake/packaging_releases.cmake
                RESULT_VARIABLE status ERROR_VARIABLE errors)
# CMake wraps and indents the message by its width, which depends on the
# paths in it: compare with the white space folded.
string(REGEX REPLACE "[ \t\r\n]+" " " folded "${errors}")
if(status EQUAL 0 OR NOT folded MATCHES "has no entry for version 0\\.3\\.0")
  message(FATAL_ERROR "a version without a changelog entry was not refused: ${errors}")
endif()
