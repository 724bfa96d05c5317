# What the rings may use. auth/ and pod/ are plain C++: they include no
# curl, GLib or GTK header and link none of those libraries themselves.

# Every build scans their sources (a custom target is always out of date),
# and the two libraries are built only after the scan passed.
add_custom_target(nightdial-ring-includes ALL
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/check_ring_includes.cmake
  COMMENT "Checking that auth/ and pod/ include no curl, GLib or GTK header"
  VERBATIM)

# nightdial_forbid_direct_links(<target>...): configuring fails when one of
# the targets links libcurl, GLib/GIO/GObject or GTK directly.
function(nightdial_forbid_direct_links)
  foreach(target IN LISTS ARGN)
    add_dependencies(${target} nightdial-ring-includes)
    get_target_property(libraries ${target} LINK_LIBRARIES)
    foreach(library IN LISTS libraries)
      if(library MATCHES "^PkgConfig::(CURL|GLIB|GIO|GTK|GTKMM)$" OR
         library MATCHES "(^|[/:])(lib)?(curl|glib-2\\.0|gio-2\\.0|gobject-2\\.0|gtk-3|gtkmm-3\\.0)([.]|$)")
        message(FATAL_ERROR "${target} may not link ${library}: it reaches HTTP, URLs, dates and "
                            "hashes through platform/")
      endif()
    endforeach()
  endforeach()
endfunction()

nightdial_forbid_direct_links(nightdial-auth ${NIGHTDIAL_POD_LAYER_TARGETS})

# Inside a ring, the folders are layers too: pod/'s libraries include only
# the layers they link (pod/CMakeLists.txt), and in frame/ the services
# report outcomes without including a view. Every build checks it before
# those libraries are built.
set(NIGHTDIAL_LAYER_RULES "${NIGHTDIAL_POD_LAYERS}|frame/base:|frame/services:base|frame/views:base,services"
    CACHE INTERNAL "")
# The service files that still show a dialog or a message themselves (they
# are to report their outcome to the view layer instead): remove a name once
# its file includes no view.
set(NIGHTDIAL_LAYER_EXEMPT
  frame/services/login/solid_auth_handler_actions.cpp)
list(JOIN NIGHTDIAL_LAYER_EXEMPT "|" NIGHTDIAL_LAYER_EXEMPT)
set(NIGHTDIAL_LAYER_EXEMPT "${NIGHTDIAL_LAYER_EXEMPT}" CACHE INTERNAL "")
add_custom_target(nightdial-layer-includes ALL
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DLAYERS=${NIGHTDIAL_LAYER_RULES}"
          "-DEXEMPT=${NIGHTDIAL_LAYER_EXEMPT}"
          -P ${PROJECT_SOURCE_DIR}/cmake/check_layer_includes.cmake
  COMMENT "Checking that pod/'s layers and frame/services include nothing above them"
  VERBATIM)
foreach(target IN LISTS NIGHTDIAL_POD_LAYER_TARGETS ITEMS nightdial-frame)
  add_dependencies(${target} nightdial-layer-includes)
endforeach()
