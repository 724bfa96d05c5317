#pragma once

#include <gtkmm/widget.h>

namespace nightdial {

/// Gives the window that holds `widget` the screen's RGBA visual when a
/// compositing manager runs but the window was made without it (it was
/// opened before the compositing manager started). A visual can be chosen
/// only before a window is realized, so the window is hidden, unrealized
/// and shown again at the same place and size; what GTK keeps for it (no
/// decoration, kept below, the title) comes back with it.
///
/// Returns whether the window was rebuilt; false when nothing had to change
/// or the screen offers no RGBA visual or no compositing.
bool adoptRgbaVisual(Gtk::Widget& widget);

}  // namespace nightdial
