# cmake -DROOT=<source dir> [-DFOLDERS=app,frame,shell,platform] [-DALLOWED=<file>,...]
#     -P check_style_colours.cmake
#
# Fails when a colour or a style sheet of its own appears outside a theme
# folder (a folder named theme/, such as frame/views/theme/ and app/theme/):
# every colour and shape comes from the generated style sheet and the
# theme's colour roles, and widgets take them by style class. It names each
# line, as file:line: text, that holds
#   - a hex colour: 0xAARRGGBB, or "#rrggbb" / "#rrggbbaa" (in code, strings
#     or comments alike: a colour named in a comment is one to look up in
#     the theme instead);
#   - a CSS provider (Gtk::CssProvider, gtk_css_provider_new) or a
#     rgb()/rgba() colour in CSS text.
# ALLOWED lists files (relative to ROOT) that may hold a CSS provider: the
# window manager's window background, below the theme's ring, which paints
# the colour its caller names.
if(NOT DEFINED ROOT)
  message(FATAL_ERROR "check_style_colours: ROOT is not set")
endif()
if(NOT DEFINED FOLDERS)
  set(FOLDERS app,frame,shell,platform)
endif()
if(NOT DEFINED ALLOWED)
  set(ALLOWED platform/gtk/gtk_window_manager.cpp,platform/gtk/gtk_window_manager.h)
endif()
string(REPLACE "," ";" FOLDERS "${FOLDERS}")
string(REPLACE "," ";" ALLOWED "${ALLOWED}")

set(hex "[0-9A-Fa-f]")
set(argb "(^|[^0-9A-Za-z_])0[xX]${hex}${hex}${hex}${hex}${hex}${hex}${hex}${hex}([^0-9A-Za-z_]|$)")
set(sharp "(^|[^&0-9A-Za-z_])#${hex}${hex}${hex}${hex}${hex}${hex}(${hex}${hex})?([^0-9A-Za-z_]|$)")
set(provider "CssProvider|gtk_css_provider_new|\"[^\"]*rgba?\\(")

set(found "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE files LIST_DIRECTORIES false
       "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.c" "${ROOT}/${folder}/*.cc"
       "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.inc")
  list(SORT files)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH name "${ROOT}" "${file}")
    if(name MATCHES "(^|/)theme/")
      continue()
    endif()
    list(FIND ALLOWED "${name}" allowed)
    file(STRINGS "${file}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      set(bad FALSE)
      if(line MATCHES "${argb}" OR line MATCHES "${sharp}")
        set(bad TRUE)
      elseif(allowed EQUAL -1 AND line MATCHES "${provider}")
        set(bad TRUE)
      endif()
      if(bad)
        string(STRIP "${line}" text)
        string(APPEND found "  ${name}:${number}: ${text}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "colours and style sheets belong to the theme (a theme/ folder): give the widget a style "
                      "class of the generated style sheet, or read a colour from it (styleClassColour, "
                      "themeRoleColour):\n${found}")
endif()
