#pragma once

#include <functional>
#include <vector>

#include "frame/views/about/solid_about_config.h"
#include "frame/views/app_bar/solid_app_bar_config.h"
#include "frame/views/app_bar/solid_app_bar_ordered_actions_builder.h"
#include "frame/base/theme_mode.h"

namespace nightdial {

/// Adds the overflow menu to a narrow app bar.
class SolidAppBarOverflowHandler {
 public:
  /// The id of the overflow menu among the bar's trailing items.
  static constexpr const char* overflowId = "overflow";

  /// Whether the stored list puts at least one visible button into the
  /// overflow menu.
  static bool hasOverflowEntries();

  /// On a narrow bar with overflow entries, appends the overflow menu
  /// button (a DynamicOverflowMenu) to `buttons`.
  static void handleOverflowMenu(std::vector<SolidAppBarButton>& buttons, const SolidAppBarConfig& config,
                                 ThemeMode themeMode, const std::function<void()>& onToggleTheme,
                                 const SolidAboutConfig& aboutConfig, double width);
};

}  // namespace nightdial
