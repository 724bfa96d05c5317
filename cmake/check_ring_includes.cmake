# cmake -DROOT=<source dir> [-DRINGS=auth;pod] -P check_ring_includes.cmake
#
# Fails when a file of the named folders includes a header of libcurl or of
# the GLib family (GLib, GObject, GIO, GModule and their C++ bindings) or of
# GTK and GDK. auth/ and pod/ reach HTTP, URLs, dates and hashes through
# platform/ only, so that they stay plain C++ that builds and tests without
# those libraries. Each offending line is printed as file:line: text.
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "check_ring_includes: ROOT is not set")
endif()
if(NOT DEFINED RINGS)
  set(RINGS auth pod)
endif()

set(forbidden "curl/|curl\\.h|glib|gio/|gio\\.h|giomm|gobject/|gmodule|gtk|gdk")
set(pattern "^[ \t]*#[ \t]*include[ \t]*[<\"](${forbidden})")

set(found "")
foreach(ring IN LISTS RINGS)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
       "${ROOT}/${ring}/*.h" "${ROOT}/${ring}/*.hpp" "${ROOT}/${ring}/*.c" "${ROOT}/${ring}/*.cc"
       "${ROOT}/${ring}/*.cpp" "${ROOT}/${ring}/*.inc")
  list(SORT files)
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "${pattern}")
        file(RELATIVE_PATH name "${ROOT}" "${file}")
        string(STRIP "${line}" text)
        string(APPEND found "  ${name}:${number}: ${text}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "auth/ and pod/ may not include curl, GLib or GTK headers "
                      "(use the types in platform/ instead):\n${found}")
endif()
