#pragma once

#include <gtkmm.h>

#include "frame/views/markdown_tooltip.h"
#include "platform/notifier.h"

namespace nightdial {

class MaterialIcon;

/// The login screen's theme toggle, for a card of its own: it shows the mode
/// a press would switch to (the sun in amber for light, the dark-mode icon
/// in blue grey for dark) with the login screen's tooltips, and a press
/// toggles the app's theme mode. It follows the theme mode and the desktop's
/// brightness by itself.
class CardThemeToggle : public Gtk::Button {
 public:
  CardThemeToggle();

  /// The holder with the markdown tooltip, to put into the card.
  MarkdownTooltip& withTooltip() { return *_tooltip; }
  MaterialIcon& icon() { return *_icon; }

 private:
  void update();

  MaterialIcon* _icon = nullptr;
  MarkdownTooltip* _tooltip = nullptr;
  Subscription _mode;
  Subscription _brightness;
};

}  // namespace nightdial
