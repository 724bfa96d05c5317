# Build-time script: the man page, with its ENVIRONMENT section made from the
# README's settings table (so that the two cannot drift apart) and its date
# from the changelog's entry of this version.
#   cmake -DREADME=<README.md> -DCHANGELOG=<CHANGELOG.md> -DVERSION=<x.y.z>
#         -DLIBDIR=</usr/lib/nightdial> -DIN=<nightdial.1.in> -DOUT=<nightdial.1>
#         -P packaging_manpage.cmake
include(${CMAKE_CURRENT_LIST_DIR}/packaging_changelog.cmake)

# Markdown table text as roff: `code` in bold, backslashes and minus signs
# escaped, long addresses allowed to break after "/" and ",", and no line
# beginning with a control character.
function(nightdial_roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "([/,])([^/ ])" "\\1\\\\:\\2" text "${text}")
  string(REGEX REPLACE "`([^`]*)`" "\\\\fB\\1\\\\fR" text "${text}")
  string(REPLACE "**" "" text "${text}")
  string(STRIP "${text}" text)
  if(text MATCHES "^[.']")
    set(text "\\&${text}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

nightdial_read_changelog("${CHANGELOG}")
nightdial_release_of(current "${VERSION}" "${CHANGELOG}")
set(NIGHTDIAL_MAN_DATE "${NIGHTDIAL_RELEASE_${current}_DATE}")
set(NIGHTDIAL_VERSION "${VERSION}")
string(REPLACE "-" "\\-" NIGHTDIAL_MAN_LIBDIR "${LIBDIR}")

file(STRINGS "${README}" lines ENCODING UTF-8)
set(inSettings FALSE)
set(settings "")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^## ")
    if(line STREQUAL "## Settings")
      set(inSettings TRUE)
    else()
      set(inSettings FALSE)
    endif()
  elseif(inSettings AND line MATCHES "^\\| *`(NIGHTDIAL_[A-Z0-9_]+)` *\\|(.*)\\|(.*)\\| *$")
    set(name "${CMAKE_MATCH_1}")
    nightdial_roff(default "${CMAKE_MATCH_2}")
    nightdial_roff(meaning "${CMAKE_MATCH_3}")
    string(APPEND settings ".TP\n.B ${name}\n${meaning}.\nDefault: ${default}.\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${README} has no settings table under \"## Settings\"")
endif()
string(REGEX REPLACE "\n$" "" NIGHTDIAL_MAN_SETTINGS "${settings}")
configure_file("${IN}" "${OUT}" @ONLY)
