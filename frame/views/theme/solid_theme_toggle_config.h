#pragma once

#include <string>

#include "frame/base/solid_theme_mode_config.h"
#include "frame/base/theme_mode.h"
#include "platform/brightness.h"

namespace nightdial {

/// The scaffold's theme-toggle settings, carried to the app bar and the
/// overflow menu. Nothing in the frame reads them; they give the app's
/// configuration a place.
struct SolidThemeToggleConfig {
  bool enabled = false;
  bool showInAppBar = false;
  bool showInOverflowMenu = false;
  bool showInDrawer = false;
  bool showLabel = false;
  bool showTooltip = false;
  bool animateIcon = false;
  bool confirmChange = false;
  bool showOnNarrow = false;
  bool showOnWide = false;

  bool operator==(const SolidThemeToggleConfig&) const = default;

  /// The Material icon name of `mode` itself: dark_mode, wb_sunny_outlined,
  /// brightness_auto.
  static std::string iconForMode(ThemeMode mode);

  /// The icon of the mode after `mode` under `modeConfig` (for the desktop's
  /// current brightness).
  static std::string getNextIcon(ThemeMode mode, const SolidThemeModeConfig& modeConfig);
  /// The same for a given desktop brightness.
  static std::string getNextIcon(ThemeMode mode, const SolidThemeModeConfig& modeConfig, Brightness platform);
};

}  // namespace nightdial
