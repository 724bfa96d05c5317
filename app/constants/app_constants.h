#pragma once

#include <gtkmm/widget.h>

#include <string>

#include "frame/views/theme/theme.h"

namespace nightdial {

/// The app's title: the window title, the themed root's title and, split at
/// " - ", the heading of the login screen and the About dialog.
inline constexpr const char* appTitle = "Nightdial - Privacy-First Fullscreen Clock";

/// appTitle with every " - " replaced by a line break.
std::string appTitleLines();

/// The app's light theme: generated from the seed 0xFF2E5A88, with a dark
/// floating snack bar.
const Theme& appLightTheme();

/// The dark theme of the fullscreen and desktop clocks: the same seed with
/// dark brightness on a pure black surface.
const Theme& clockTheme();

/// The style class that gives a page `clockTheme`; `useClockTheme` puts it
/// on a widget (and makes sure the theme's style rules exist).
inline constexpr const char* clockThemeClass = "nightdial-clock-theme";
void useClockTheme(Gtk::Widget& widget);

}  // namespace nightdial
