#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/views/about/solid_about_config.h"
#include "frame/views/app_bar/solid_app_bar_config.h"
#include "frame/base/theme_mode.h"

namespace nightdial {

/// One trailing item of the app bar: the id of the button ("theme_toggle",
/// "action_0", "about", or "overflow" for the overflow menu) and its widget
/// (made with Gtk::manage; the bar takes it).
struct SolidAppBarButton {
  std::string id;
  Gtk::Widget* widget = nullptr;
};

/// The app-bar buttons in the user's order.
class SolidAppBarOrderedActionsBuilder {
 public:
  /// The theme toggle, the app's actions and About, each left out when it
  /// is hidden, or on a narrow bar (`width` below the config's threshold)
  /// when it sits in the overflow menu; sorted by order, equal orders
  /// keeping that sequence.
  static std::vector<SolidAppBarButton> build(const SolidAboutConfig& aboutConfig, const SolidAppBarConfig& config,
                                              ThemeMode themeMode, const std::function<void()>& onToggleTheme,
                                              double width);

  /// The icon button of one app action: the icon at 22 in a 40 × 40 button
  /// with 8 inside, named for screen readers, running `onPressed` with the
  /// button as context; wrapped in a MarkdownTooltip with the action's
  /// tooltip.
  static Gtk::Widget* buildActionButton(const SolidAppBarAction& action);

  /// The theme toggle of the app bar, named "Theme".
  static Gtk::Widget* buildThemeToggle(ThemeMode themeMode, const std::function<void()>& onToggleTheme);
};

}  // namespace nightdial
