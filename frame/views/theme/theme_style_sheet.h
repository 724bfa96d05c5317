#pragma once

#include <gtkmm.h>

#include <optional>
#include <string>
#include <vector>

#include "frame/views/theme/theme.h"
#include "frame/views/theme/theme_css.h"

namespace nightdial {

/// The one style sheet of the app: the active theme turned into CSS, held by
/// a Gtk::CssProvider at the default screen with APPLICATION priority, so
/// that it wins over the GTK theme, and the see-through layers' rule just
/// above it. UI thread only.
class ThemeStyleSheet {
 public:
  static ThemeStyleSheet& instance();

  /// Makes `theme` the theme of the whole app.
  void apply(const Theme& theme);

  /// Registers (or replaces) the theme of every widget inside a widget with
  /// the style class `cssClass` (see useSubtreeTheme).
  void setSubtreeTheme(const std::string& cssClass, const Theme& theme);

  /// The theme applied last, if any.
  const std::optional<Theme>& active() const { return _active; }
  /// The style sheet as loaded.
  const std::string& css() const { return _css; }
  /// How many parse errors GTK reported for the style sheet (0 unless the
  /// CSS writer has a fault).
  int parseErrors() const { return _parseErrors; }

 private:
  ThemeStyleSheet() = default;
  void reload();

  Glib::RefPtr<Gtk::CssProvider> _provider;
  /// The rules that outrank the sheet (seeThroughLayerCss()).
  Glib::RefPtr<Gtk::CssProvider> _above;
  std::optional<Theme> _active;
  std::vector<SubtreeTheme> _subtrees;
  std::string _css;
  int _parseErrors = 0;
};

/// Gives `widget` and everything inside it the subtree theme registered
/// under `cssClass`, as the clocks wrap their pages in the clock theme.
void useSubtreeTheme(Gtk::Widget& widget, const std::string& cssClass);

/// The `color` the style sheet gives a widget with the style class
/// `cssClass` where `widget` sits: read from the widget's own style context
/// with the class added for the moment of the query. For drawings that take
/// a colour of the sheet (an icon, a painted area).
Gdk::RGBA styleClassColour(Gtk::Widget& widget, const std::string& cssClass);

/// The colour of a scheme role ("primary", "onSurface", ...) in the theme
/// that applies where `widget` sits: its subtree's theme, else the app's.
/// It is read from the widget's own style context with the role's class
/// added for the moment of the query, so the subtree rules apply.
Gdk::RGBA themeRoleColour(Gtk::Widget& widget, const std::string& role);

/// The accent (primary) colour where `widget` sits.
inline Gdk::RGBA themeAccentColour(Gtk::Widget& widget) { return themeRoleColour(widget, "primary"); }

}  // namespace nightdial
