# Reads CHANGELOG.md for the package's generated files (included by the
# packaging_*.cmake scripts, which run at build time).
#
# nightdial_read_changelog(<file>) sets, newest first as in the file:
#   NIGHTDIAL_RELEASES         the release ids 0, 1, ...
#   NIGHTDIAL_RELEASE_<i>_VERSION, _DATE (YYYY-MM-DD), _TITLE
#   NIGHTDIAL_RELEASE_<i>_BLOCKS  ids of the body's blocks, each
#     NIGHTDIAL_RELEASE_<i>_BLOCK_<j>_KIND  "heading", "item" or "text"
#     NIGHTDIAL_RELEASE_<i>_BLOCK_<j>_TEXT  its text on one line, markdown marks removed
# A release is a heading "## [<version> <yyyymmdd>] <title>". Text before the
# first release is the file's own introduction and is left out.

# CMake lists split on ";" and do not split inside square brackets: both are
# swapped for one-character stand-ins (control characters, which no text
# line holds) while the text is a list, and put back per line.
string(ASCII 1 _ND_SEMI)
string(ASCII 2 _ND_OPEN)
string(ASCII 3 _ND_CLOSE)

function(_nightdial_unprotect out text)
  string(REPLACE "${_ND_SEMI}" ";" text "${text}")
  string(REPLACE "${_ND_OPEN}" "[" text "${text}")
  string(REPLACE "${_ND_CLOSE}" "]" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Markdown's inline marks as plain text: links keep their text, code and
# emphasis lose their marks.
function(nightdial_plain_markdown out text)
  string(REGEX REPLACE "\\[([^]]*)\\]\\([^)]*\\)" "\\1" text "${text}")
  string(REPLACE "**" "" text "${text}")
  string(REPLACE "__" "" text "${text}")
  string(REPLACE "`" "" text "${text}")
  string(STRIP "${text}" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

macro(_nightdial_end_block)
  if(DEFINED _kind)
    nightdial_plain_markdown(_plain "${_text}")
    set(NIGHTDIAL_RELEASE_${_release}_BLOCK_${_block}_KIND "${_kind}" PARENT_SCOPE)
    set(NIGHTDIAL_RELEASE_${_release}_BLOCK_${_block}_TEXT "${_plain}" PARENT_SCOPE)
    list(APPEND _blocks ${_block})
    math(EXPR _block "${_block} + 1")
    unset(_kind)
  endif()
endmacro()

macro(_nightdial_end_release)
  _nightdial_end_block()
  if(DEFINED _release)
    set(NIGHTDIAL_RELEASE_${_release}_BLOCKS "${_blocks}" PARENT_SCOPE)
  endif()
endmacro()

function(nightdial_read_changelog file)
  file(READ "${file}" content)
  string(REPLACE ";" "${_ND_SEMI}" content "${content}")
  string(REPLACE "[" "${_ND_OPEN}" content "${content}")
  string(REPLACE "]" "${_ND_CLOSE}" content "${content}")
  string(REPLACE "\r" "" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(releases "")
  set(count 0)
  foreach(protected IN LISTS lines)
    _nightdial_unprotect(line "${protected}")
    if(line MATCHES "^## \\[([0-9]+(\\.[0-9]+)*)[ \t]+([0-9][0-9][0-9][0-9])([0-9][0-9])([0-9][0-9])\\][ \t]*(.*)$")
      _nightdial_end_release()
      set(_release ${count})
      math(EXPR count "${count} + 1")
      list(APPEND releases ${_release})
      set(NIGHTDIAL_RELEASE_${_release}_VERSION "${CMAKE_MATCH_1}" PARENT_SCOPE)
      set(NIGHTDIAL_RELEASE_${_release}_DATE "${CMAKE_MATCH_3}-${CMAKE_MATCH_4}-${CMAKE_MATCH_5}" PARENT_SCOPE)
      nightdial_plain_markdown(title "${CMAKE_MATCH_6}")
      set(NIGHTDIAL_RELEASE_${_release}_TITLE "${title}" PARENT_SCOPE)
      set(_blocks "")
      set(_block 0)
    elseif(NOT DEFINED _release)
      continue()
    elseif(line MATCHES "^#+[ \t]+(.*)$")
      _nightdial_end_block()
      set(_kind heading)
      set(_text "${CMAKE_MATCH_1}")
      _nightdial_end_block()
    elseif(line MATCHES "^[-*+][ \t]+(.*)$")
      _nightdial_end_block()
      set(_kind item)
      set(_text "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^[ \t]*$")
      _nightdial_end_block()
    elseif(DEFINED _kind)
      string(STRIP "${line}" more)
      string(APPEND _text " ${more}")
    else()
      set(_kind text)
      string(STRIP "${line}" _text)
    endif()
  endforeach()
  _nightdial_end_release()
  if(count EQUAL 0)
    message(FATAL_ERROR "${file} has no release heading of the form \"## [<version> <yyyymmdd>] <title>\"")
  endif()
  set(NIGHTDIAL_RELEASES "${releases}" PARENT_SCOPE)
endfunction()

# The release id of <version>, or a clear failure: the package must not ship
# a version its changelog does not describe.
function(nightdial_release_of out version file)
  foreach(i IN LISTS NIGHTDIAL_RELEASES)
    if(NIGHTDIAL_RELEASE_${i}_VERSION STREQUAL version)
      set(${out} ${i} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${file} has no entry for version ${version}: add \"## [${version} <yyyymmdd>] <title>\"")
endfunction()
