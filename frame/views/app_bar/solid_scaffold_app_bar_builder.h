#pragma once

#include <gtkmm.h>

#include <functional>

#include "frame/views/about/solid_about_config.h"
#include "frame/views/app_bar/solid_app_bar.h"
#include "frame/views/app_bar/solid_app_bar_config.h"
#include "frame/base/theme_mode.h"

namespace nightdial {

/// Builds the scaffold's app bar.
class SolidScaffoldAppBarBuilder {
 public:
  /// The tooltips of the menu button.
  static constexpr const char* menuTooltipLoggedIn =
      "**Menu**\n\nOpen the menu of pages. The wavy lines show you are logged in to your Pod.";
  static constexpr const char* menuTooltipLoggedOut =
      "**Menu**\n\nOpen the menu of pages. The lines turn wavy once you log in to your Pod.";

  /// The bar for a scaffold `width` wide: keeps the stored button list
  /// complete, then shows on narrow bars the menu button (which calls
  /// `onOpenDrawer`), the title, the ordered buttons and on narrow bars the
  /// overflow menu. Made with Gtk::manage.
  static SolidAppBar* buildAppBar(Gtk::Widget& context, const SolidAppBarConfig& config, ThemeMode themeMode,
                                  const std::function<void()>& onToggleTheme, const SolidAboutConfig& aboutConfig,
                                  double width, std::function<void()> onOpenDrawer);

  /// The menu button: three wavy lines (water) while logged in, in the
  /// primary colour, three straight ones (menu) otherwise; named "Menu".
  static Gtk::Button* buildMenuButton(bool loggedIn, std::function<void()> onOpenDrawer);
};

}  // namespace nightdial
