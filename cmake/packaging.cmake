# The Debian package: the files a desktop installation needs beside the
# program (metainfo, man page, icons, Debian changelog and copyright) and
# CPack's DEB settings.
#   cpack -G DEB --config <build>/CPackConfig.cmake   (scripts/package does it all)

set(NIGHTDIAL_MAINTAINER "Fenwright <nightdial@fenwright.com>" CACHE STRING
    "Maintainer named in the Debian package and its changelog")
set(NIGHTDIAL_HOMEPAGE_URL "https://github.com/fenwright/nightdial" CACHE STRING
    "Home page named in the package and the metainfo file")
set(NIGHTDIAL_BUGTRACKER_URL "https://github.com/fenwright/nightdial/issues" CACHE STRING
    "Where problems are reported, named in the metainfo file")
set(NIGHTDIAL_SCREENSHOT_BASE_URL "https://apps.fenwright.com/nightdial/screenshots" CACHE STRING
    "Published folder of the screenshots in data/screenshots/, named in the metainfo file")
set(NIGHTDIAL_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING
    "The program's licence as an SPDX expression, named in the metainfo file")

set(_pkg_out ${PROJECT_BINARY_DIR}/packaging)
set(_pkg_metainfo ${_pkg_out}/${NIGHTDIAL_APP_ID}.metainfo.xml)
set(_pkg_changelog ${_pkg_out}/changelog)
set(_pkg_man ${_pkg_out}/nightdial.1)
# The package installs under /usr.
set(_pkg_prefix /usr)

# Both made from CHANGELOG.md (and the man page from the README's settings)
# at build time, so that what is shipped is always what the files say.
add_custom_command(
  OUTPUT ${_pkg_metainfo} ${_pkg_changelog}.gz
  COMMAND ${CMAKE_COMMAND}
    -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DVERSION=${PROJECT_VERSION}
    -DMETAINFO_IN=${PROJECT_SOURCE_DIR}/data/${NIGHTDIAL_APP_ID}.metainfo.xml.in -DMETAINFO_OUT=${_pkg_metainfo}
    -DDEB_CHANGELOG_OUT=${_pkg_changelog} "-DMAINTAINER=${NIGHTDIAL_MAINTAINER}"
    -DNIGHTDIAL_HOMEPAGE_URL=${NIGHTDIAL_HOMEPAGE_URL} -DNIGHTDIAL_BUGTRACKER_URL=${NIGHTDIAL_BUGTRACKER_URL}
    -DNIGHTDIAL_SCREENSHOT_BASE_URL=${NIGHTDIAL_SCREENSHOT_BASE_URL}
    -DNIGHTDIAL_PROJECT_LICENSE=${NIGHTDIAL_PROJECT_LICENSE}
    -P ${PROJECT_SOURCE_DIR}/cmake/packaging_releases.cmake
  # -n: no name or time stamp in the archive, so that builds repeat exactly.
  COMMAND gzip -9nf ${_pkg_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/data/${NIGHTDIAL_APP_ID}.metainfo.xml.in
          ${PROJECT_SOURCE_DIR}/cmake/packaging_releases.cmake ${PROJECT_SOURCE_DIR}/cmake/packaging_changelog.cmake
  COMMENT "Metainfo and Debian changelog from CHANGELOG.md"
  VERBATIM)
add_custom_command(
  OUTPUT ${_pkg_man}.gz
  COMMAND ${CMAKE_COMMAND}
    -DREADME=${PROJECT_SOURCE_DIR}/README.md -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md
    -DVERSION=${PROJECT_VERSION} -DLIBDIR=${CMAKE_INSTALL_PREFIX}/${NIGHTDIAL_INSTALL_DIR}
    -DIN=${PROJECT_SOURCE_DIR}/data/nightdial.1.in -DOUT=${_pkg_man}
    -P ${PROJECT_SOURCE_DIR}/cmake/packaging_manpage.cmake
  COMMAND gzip -9nf ${_pkg_man}
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/data/nightdial.1.in
          ${PROJECT_SOURCE_DIR}/cmake/packaging_manpage.cmake ${PROJECT_SOURCE_DIR}/cmake/packaging_changelog.cmake
  COMMENT "Man page from the README's settings"
  VERBATIM)
add_custom_target(nightdial-package-files ALL DEPENDS ${_pkg_metainfo} ${_pkg_changelog}.gz ${_pkg_man}.gz)

install(FILES ${_pkg_metainfo} DESTINATION share/metainfo)
install(FILES ${_pkg_man}.gz DESTINATION share/man/man1)
install(FILES ${_pkg_changelog}.gz ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION share/doc/nightdial)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/icons/hicolor DESTINATION share/icons)

# Debian expects every shared object to name the C library; --as-needed drops
# it from a library that calls nothing of it directly, so it is named for
# each of the app's shared libraries and modules, by its file name (a plain
# "-lc" here still leaves it out: the compiler's own -lc at the end of the
# line falls under --as-needed again).
function(nightdial_link_libc dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      target_link_libraries(${target} PRIVATE -Wl,--push-state,--no-as-needed -l:libc.so.6 -Wl,--pop-state)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    nightdial_link_libc(${sub})
  endforeach()
endfunction()
nightdial_link_libc(${PROJECT_SOURCE_DIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nightdial)
set(CPACK_PACKAGE_VENDOR Fenwright)
set(CPACK_PACKAGE_CONTACT "${NIGHTDIAL_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${_pkg_prefix})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "privacy-first fullscreen and desktop clock")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description.txt)
set(CPACK_PACKAGE_HOMEPAGE_URL "${NIGHTDIAL_HOMEPAGE_URL}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Libraries from dpkg-shlibdeps; the app's own libraries sit in its private
# folder, which the program and its libraries reach through RUNPATH $ORIGIN.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Read at run time rather than linked: the icon font the app bar draws with.
# The keyring holds a kept login; without one the app still runs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-material-design-icons-iconfont")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring")
include(CPack)
