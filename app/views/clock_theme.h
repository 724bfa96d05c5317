#pragma once

#include <gtkmm/widget.h>

#include "frame/views/theme/theme.h"

namespace nightdial {

/// The style class of the subtree that wears the clocks' dark theme.
inline constexpr const char* clockThemeClass = "nightdial-clock-theme";

/// The clocks' dark theme (from the app's clock theme data): generated from
/// its seed, on a pure black surface.
Theme clockSubtreeTheme();

/// Wraps `widget` and everything in it in the clocks' dark theme. The theme
/// is registered with the style sheet the first time it is used.
void useClockTheme(Gtk::Widget& widget);

}  // namespace nightdial
