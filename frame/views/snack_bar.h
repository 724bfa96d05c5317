#pragma once

#include <gdkmm/rgba.h>

#include <chrono>
#include <string>

#include "frame/views/widget_context.h"

namespace Gtk {
class Overlay;
class Revealer;
}  // namespace Gtk

namespace nightdial {

/// Shows `message` as plain text on `background` at the bottom of the window
/// of `context` for `duration`, then hides it. The message area is a
/// revealer in the nearest Gtk::Overlay around the context's widget (the
/// app's root view is one). A new message replaces the one shown. Nothing
/// happens, and nothing is thrown, when the context's screen is no longer
/// shown or has no overlay around it.
void showSnackBar(const WidgetContext& context, const std::string& message, const Gdk::RGBA& background,
                  std::chrono::milliseconds duration = std::chrono::seconds(4));

/// The message area of `overlay`, when a snack bar was ever shown in it
/// (for tests and for screens that want to know what is shown).
Gtk::Revealer* snackBarArea(Gtk::Overlay& overlay);

/// The text of the snack bar shown in `overlay`, empty when none is shown.
std::string shownSnackBarText(Gtk::Overlay& overlay);

}  // namespace nightdial
