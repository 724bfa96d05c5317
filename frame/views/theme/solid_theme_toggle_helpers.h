#pragma once

#include <gtkmm.h>

#include <functional>
#include <string>

#include "frame/base/theme_mode.h"

namespace nightdial {

class MaterialIcon;

/// The theme toggle of the app bar and the icons it shows.
class SolidThemeToggleHelpers {
 public:
  /// The markdown tooltip of the toggle while `mode` is active.
  static std::string tooltipForMode(ThemeMode mode);

  /// An icon button showing the icon of the mode a press brings, calling
  /// `onToggle` when pressed; its tooltip follows the current mode of
  /// solidThemeNotifier(). The button is made with Gtk::manage.
  static Gtk::Button* buildThemeToggleButton(ThemeMode mode, std::function<void()> onToggle);

  /// The mode a toggle would move to, for the brightness of the desktop
  /// `context` is shown on.
  static ThemeMode getNextThemeModeWithContext(Gtk::Widget& context, ThemeMode mode);
  /// The same, asking the desktop directly.
  static ThemeMode getNextThemeMode(ThemeMode mode);

  /// A callback that toggles solidThemeNotifier().
  static std::function<void()> getThemeToggleCallback();

  /// The icon for a move to `system`: dark_mode on a light desktop,
  /// wb_sunny_outlined otherwise, at size 20. Made with Gtk::manage.
  static MaterialIcon* buildSystemModeIcon();

  /// "Switch to Dark Mode" and the like: the accessible name of the toggle
  /// and the text of its overflow-menu entry for a move to `next`.
  static std::string actionLabelForNextMode(ThemeMode next);

 private:
  /// The icon for a mode: dark_mode for dark; wb_sunny_outlined for light;
  /// for system, wb_sunny_outlined on a light desktop, dark_mode otherwise.
  static std::string _getIconForModeWithContext(Gtk::Widget* context, ThemeMode mode);
};

}  // namespace nightdial
