#pragma once

#include <gtkmm.h>

#include "frame/views/markdown_tooltip.h"

namespace nightdial {

class MaterialIcon;

/// The login screen's theme toggle, for a card of its own: it shows the mode
/// a press would switch to (the sun in amber for light, the dark-mode icon
/// in blue grey for dark) with the login screen's tooltips, and a press
/// toggles the app's theme mode. Its owner calls update() when the theme
/// mode or the desktop's brightness changes.
class CardThemeToggle : public Gtk::Button {
 public:
  CardThemeToggle();

  /// The holder with the markdown tooltip (made with Gtk::manage), to put
  /// into the card.
  MarkdownTooltip& withTooltip() { return *_tooltip; }
  MaterialIcon& icon() { return *_icon; }

  /// Shows the mode a press brings now.
  void update();

 private:
  MaterialIcon* _icon = nullptr;
  MarkdownTooltip* _tooltip = nullptr;
};

}  // namespace nightdial
