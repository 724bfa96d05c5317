#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "frame/base/widget_context.h"

namespace Gtk {
class Overlay;
class Revealer;
}  // namespace Gtk

namespace nightdial {

/// The look of a message, as a style class of the generated style sheet
/// (see snackBarToneClass): the theme's snack-bar colours, or one of the
/// tones a message takes to say what it is.
enum class SnackBarTone {
  /// The theme's snack-bar colours.
  standard,
  /// On the theme's error colour.
  error,
  /// In the theme's inverse surface colours.
  inverse,
  /// A success or a failure in a colour of its own, the same in every theme.
  success,
  failure,
  /// The login screen's own look.
  login,
};

/// The style class that gives the snack bar's panel `tone`.
const char* snackBarToneClass(SnackBarTone tone);

/// Shows `message` as plain text in `tone` at the bottom of the window of
/// `context` for `duration`, then hides it; with an `action` label, a
/// button that only dismisses the message ("OK"). The message area is a
/// revealer in the nearest Gtk::Overlay around the context's widget (the
/// app's root view is one). A new message replaces the one shown. Nothing
/// happens, and nothing is thrown, when the context's screen is no longer
/// shown or has no overlay around it.
void showSnackBar(const WidgetContext& context, const std::string& message,
                  SnackBarTone tone = SnackBarTone::standard,
                  std::chrono::milliseconds duration = std::chrono::seconds(4),
                  const std::optional<std::string>& action = std::nullopt);

/// Hides the message shown in the window of `context`, if any.
void hideSnackBar(const WidgetContext& context);

/// The message area of `overlay`, when a snack bar was ever shown in it
/// (for tests and for screens that want to know what is shown).
Gtk::Revealer* snackBarArea(Gtk::Overlay& overlay);

/// The text of the snack bar shown in `overlay`, empty when none is shown.
std::string shownSnackBarText(Gtk::Overlay& overlay);

}  // namespace nightdial
