#pragma once

#include <gdkmm/rgba.h>
#include <gtkmm/widget.h>

#include <cstdint>
#include <string>

namespace nightdial {

/// Whether the theme around `widget` is dark. Read from the theme's
/// background colour (the named colour "theme_bg_color" that GTK themes and
/// the app's own theme define): dark when its relative luminance is below
/// one half. Without that colour, GTK's prefer-dark setting decides.
bool isDarkTheme(Gtk::Widget& widget);

/// The theme's primary colour: the named colour "theme_primary" where the
/// app's theme defines it, else the Material primary of the app's seed for
/// the light or dark theme.
Gdk::RGBA themePrimaryColour(Gtk::Widget& widget);

/// A colour given as 0xAARRGGBB.
Gdk::RGBA argb(std::uint32_t value);

/// "#RRGGBB" for Pango markup (the alpha is dropped).
std::string markupColour(const Gdk::RGBA& colour);

/// "rgba(r,g,b,a)" for CSS.
std::string cssColour(const Gdk::RGBA& colour);

/// Styles `widget` alone (not its children) with `css`, a list of
/// declarations for the widget's own node ("color: white; padding: 4px;").
/// Calling it again replaces what an earlier call set.
void setWidgetCss(Gtk::Widget& widget, const std::string& declarations);

}  // namespace nightdial
