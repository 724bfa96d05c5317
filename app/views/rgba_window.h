#pragma once

#include <gtkmm/widget.h>

#include <functional>

namespace nightdial {

/// Gives the window that holds `widget` the screen's RGBA visual when a
/// compositing manager runs but the window was made without it (it was
/// opened before the compositing manager started). A visual can be chosen
/// only before a window is realized, so the window is hidden, unrealized
/// and shown again at the same place and size; what GTK keeps for it (no
/// decoration, the title) comes back with it.
///
/// The place and the states GTK keeps are what the window manager had
/// answered when the window was hidden: a request it had not answered yet
/// (a move, keep-below asked for just before) is lost. `beforeShow`, run
/// after the window is unrealized and before it is shown again, asks for
/// what the window should be once more.
///
/// Returns whether the window was rebuilt; false when nothing had to change
/// or the screen offers no RGBA visual or no compositing.
bool adoptRgbaVisual(Gtk::Widget& widget, const std::function<void()>& beforeShow = {});

}  // namespace nightdial
