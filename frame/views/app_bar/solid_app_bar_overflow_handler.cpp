/*
 * Decides whether a narrow bar needs an overflow menu and appends it after the sorted buttons, so
 * it comes last whatever their orders are.
 */
#include "frame/views/app_bar/solid_app_bar_overflow_handler.h"

#include <algorithm>

#include "frame/services/solid_preferences.h"
#include "frame/views/app_bar/dynamic_overflow_menu.h"

namespace nightdial {

bool SolidAppBarOverflowHandler::hasOverflowEntries() {
  const auto& items = solidPreferencesNotifier().config().appBarActions;
  // Both flags must hold for the same item, so a hidden button does not bring up the menu; an
  // empty list gives false.
  return std::any_of(items.begin(), items.end(), [](const auto& item) { return item.isVisible && item.showInOverflow; });
}

void SolidAppBarOverflowHandler::handleOverflowMenu(std::vector<SolidAppBarButton>& buttons,
                                                    const SolidAppBarConfig& config, ThemeMode themeMode,
                                                    const std::function<void()>& onToggleTheme,
                                                    const SolidAboutConfig& aboutConfig, double width) {
  // This is the opposite of the narrow test in build(); the two must agree, or buttons would leave
  // the bar with no menu to hold them.
  if (width >= config.narrowScreenThreshold || !hasOverflowEntries()) return;
  auto* menu = Gtk::manage(new DynamicOverflowMenu(config, themeMode, onToggleTheme, aboutConfig));
  buttons.push_back({overflowId, menu});
}

}  // namespace nightdial
