/*
 * Builds the theme toggle's button, icons and texts, and predicts the mode a press leads to. The
 * prediction calls nextThemeMode with the desktop's brightness, just as
 * SolidThemeNotifier::toggleTheme does, so a button's icon matches the result of the callback from
 * getThemeToggleCallback while mode and brightness stay as they were at building. The helpers keep
 * no state; the mode lives in solidThemeNotifier().
 */
#include "frame/views/theme/solid_theme_toggle_helpers.h"

#include "frame/views/icons/material_icon.h"
#include "frame/views/icons/material_icon_names.h"
#include "frame/views/theme/solid_theme_notifier.h"
#include "frame/views/theme/theme_tooltip.h"
#include "platform/desktop_brightness.h"

namespace nightdial {

std::string SolidThemeToggleHelpers::tooltipForMode(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::dark:
      return "\n  **Theme**\n\n  Currently **Dark Mode** is active. Dark Mode is best for viewing in\n"
             "  low light conditions. Tap to switch back to System Mode.\n\n  ";
    case ThemeMode::light:
      return "\n  **Theme**\n\n  Currently **Light Mode** is active. Light Mode is best for\n"
             "  viewing in light conditions. Tap to switch back to System Mode.\n\n  ";
    case ThemeMode::system: break;
  }
  return "\n  **Theme**\n\n  Currently **System Mode** is active. System Mode follows your\n"
         "  device settings. Tap to switch to the opposite theme.\n\n  ";
}

std::string SolidThemeToggleHelpers::actionLabelForNextMode(ThemeMode next) {
  switch (next) {
    case ThemeMode::dark: return "Switch to Dark Mode";
    case ThemeMode::light: return "Switch to Light Mode";
    case ThemeMode::system: break;
  }
  return "Switch to System Mode";
}

// The widget isn't consulted, so it need not be in a window yet. For system the icon shows the
// resulting look: dark_mode on a dark desktop, where SolidThemeToggleConfig::iconForMode gives
// brightness_auto.
std::string SolidThemeToggleHelpers::_getIconForModeWithContext(Gtk::Widget*, ThemeMode mode) {
  switch (mode) {
    case ThemeMode::dark: return icons::darkMode;
    case ThemeMode::light: return icons::wbSunnyOutlined;
    case ThemeMode::system: break;
  }
  return desktopBrightness().brightness() == Brightness::light ? icons::wbSunnyOutlined : icons::darkMode;
}

Gtk::Button* SolidThemeToggleHelpers::buildThemeToggleButton(ThemeMode mode, std::function<void()> onToggle) {
  auto* button = Gtk::manage(new Gtk::Button());
  // Worked out once, here: the icon and the accessible name both come from `next` and must stay in
  // step.
  const ThemeMode next = getNextThemeMode(mode);
  auto* icon = Gtk::manage(new MaterialIcon(_getIconForModeWithContext(button, next), 24));
  button->add(*icon);
  button->set_relief(Gtk::RELIEF_NONE);
  button->get_style_context()->add_class("image-button");
  button->get_style_context()->add_class("nightdial-theme-toggle");
  button->get_accessible()->set_name(actionLabelForNextMode(next));
  attachThemeTooltip(*button, tooltipForMode(solidThemeNotifier().themeMode()));
  // An empty callback is accepted; a press then does nothing.
  button->signal_clicked().connect([onToggle = std::move(onToggle)] {
    if (onToggle) onToggle();
  });
  button->show_all();
  return button;
}

ThemeMode SolidThemeToggleHelpers::getNextThemeModeWithContext(Gtk::Widget&, ThemeMode mode) {
  // Every screen of this program is on the one desktop, so the screen's
  // brightness is the desktop's.
  return getNextThemeMode(mode);
}

ThemeMode SolidThemeToggleHelpers::getNextThemeMode(ThemeMode mode) {
  return nextThemeMode(mode, desktopBrightness().brightness());
}

// The callback captures nothing and reads the mode when called, so it can be kept across mode
// changes.
std::function<void()> SolidThemeToggleHelpers::getThemeToggleCallback() {
  return [] { solidThemeNotifier().toggleTheme(); };
}

// Picks the reverse of what _getIconForModeWithContext gives for system, so the two aren't
// interchangeable.
MaterialIcon* SolidThemeToggleHelpers::buildSystemModeIcon() {
  const bool light = desktopBrightness().brightness() == Brightness::light;
  auto* icon = Gtk::manage(new MaterialIcon(light ? icons::darkMode : icons::wbSunnyOutlined, 20));
  icon->show();
  return icon;
}

}  // namespace nightdial
