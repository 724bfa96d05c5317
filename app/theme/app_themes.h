#pragma once

// The app's own themes: the colours and shapes the frame's style sheet is
// made from for the clock app.

#include <gtkmm/widget.h>

#include "frame/views/theme/theme.h"

namespace nightdial {

/// The app's light theme: generated from the app's seed colour, with a dark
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
