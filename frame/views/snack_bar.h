#pragma once

#include <gdkmm/rgba.h>

#include <chrono>
#include <optional>
#include <string>

#include "frame/base/widget_context.h"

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

/// A message's own look, for screens with colours of their own (the login
/// screen). What is not given comes from the theme's snack-bar rule.
struct SnackBarLook {
  Gdk::RGBA background;
  std::optional<Gdk::RGBA> text;
  /// Font weight of the text (400 normal, 500 medium); 0 keeps the theme's.
  int weight = 0;
  std::optional<Gdk::RGBA> border;
  double borderWidth = 0;
  /// Corner radius; negative keeps the theme's.
  double cornerRadius = -1;
  /// The label of an action that only dismisses the message, and its colour.
  std::optional<std::string> action;
  std::optional<Gdk::RGBA> actionColour;
};

/// The same with a look of its own: colours, border, weight and an optional
/// dismissing action ("OK").
void showSnackBar(const WidgetContext& context, const std::string& message, const SnackBarLook& look,
                  std::chrono::milliseconds duration);

/// Hides the message shown in the window of `context`, if any.
void hideSnackBar(const WidgetContext& context);

/// The message area of `overlay`, when a snack bar was ever shown in it
/// (for tests and for screens that want to know what is shown).
Gtk::Revealer* snackBarArea(Gtk::Overlay& overlay);

/// The text of the snack bar shown in `overlay`, empty when none is shown.
std::string shownSnackBarText(Gtk::Overlay& overlay);

}  // namespace nightdial
