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

/// The theme's primary colour: the named colour "theme_primary" of the
/// app's style sheet, else (with no sheet loaded) the primary role's colour
/// where `widget` sits.
Gdk::RGBA themePrimaryColour(Gtk::Widget& widget);

/// A colour given as 0xAARRGGBB.
Gdk::RGBA argb(std::uint32_t value);

/// "#RRGGBB" for Pango markup (the alpha is dropped).
std::string markupColour(const Gdk::RGBA& colour);

}  // namespace nightdial
