/*
 * Assembles the whole app bar for one width and login state. The stored button list is completed
 * first, then the ordered buttons are built, the overflow menu is appended to them, and the result
 * goes into the bar together with the menu button and the profile chip. The login state is read
 * once, so the menu icon and its tooltip agree.
 */
#include "frame/views/app_bar/solid_scaffold_app_bar_builder.h"

#include "frame/views/about/app_bar_version_label.h"
#include "frame/views/about/version_widget.h"
#include "frame/views/app_bar/solid_app_bar_actions_manager.h"
#include "frame/views/app_bar/solid_app_bar_login_state.h"
#include "frame/views/app_bar/solid_app_bar_overflow_handler.h"
#include "frame/views/app_bar/profile_chip_destinations.h"
#include "frame/views/icons/material_icon.h"
#include "frame/views/theme/theme_css.h"
#include "platform/package_info.h"

namespace nightdial {

Gtk::Button* SolidScaffoldAppBarBuilder::buildMenuButton(bool loggedIn, std::function<void()> onOpenDrawer) {
  auto* button = Gtk::manage(new Gtk::Button());
  button->set_relief(Gtk::RELIEF_NONE);
  button->get_style_context()->add_class("image-button");
  auto* icon = Gtk::manage(new MaterialIcon(loggedIn ? "water" : "menu", 24));
  // Without the role class the icon keeps the colour it has by default, which is the logged-out
  // look.
  if (loggedIn) icon->get_style_context()->add_class(roleClass("primary"));
  button->add(*icon);
  button->get_accessible()->set_name("Menu");
  button->signal_clicked().connect([onOpenDrawer = std::move(onOpenDrawer)] {
    if (onOpenDrawer) onOpenDrawer();
  });
  button->show_all();
  return button;
}

SolidAppBar* SolidScaffoldAppBarBuilder::buildAppBar(Gtk::Widget& context, const SolidAppBarConfig& config,
                                                     ThemeMode themeMode, const std::function<void()>& onToggleTheme,
                                                     const SolidAboutConfig& aboutConfig, double width,
                                                     std::function<void()> onOpenDrawer) {
  const bool loggedIn = solidAppBarIsLoggedIn();
  // This has to come before the buttons are built, since both the ordering and the overflow check
  // work from the stored settings.
  SolidAppBarActionsManager::initializeIfNeeded(config);
  // The comparison is strict: with a threshold of 800, a width of 799 is narrow and 800 is wide.
  const bool narrow = width < config.narrowScreenThreshold;

  auto trailing = SolidAppBarOrderedActionsBuilder::build(aboutConfig, config, themeMode, onToggleTheme, width);
  SolidAppBarOverflowHandler::handleOverflowMenu(trailing, config, themeMode, onToggleTheme, aboutConfig, width);

  // A wide bar gets a null menu button, and the drawer callback is then left unused.
  Gtk::Button* menu = narrow ? buildMenuButton(loggedIn, std::move(onOpenDrawer)) : nullptr;
  auto* profileChip = Gtk::manage(new SolidProfileMenuChip(withFrameDestinations(config.profileChip)));
  auto* bar = Gtk::manage(new SolidAppBar(config.title, menu, loggedIn ? menuTooltipLoggedIn : menuTooltipLoggedOut,
                                          std::move(trailing), profileChip));
  // The version label: on wide bars, before the buttons.
  const std::string version = packageInfo().version;
  // A narrow bar or an empty version takes the other branch, which drops the label for this
  // context instead of setting one.
  if (!narrow && !version.empty()) {
    bar->setVersionLabel(appBarVersionLabel(context, version, config.versionConfig.changelogUrl));
  } else {
    dropAppBarVersionLabel(context);
  }
  return bar;
}

}  // namespace nightdial
