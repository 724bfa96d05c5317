#pragma once

#include <vector>

#include "frame/base/theme_mode.h"

namespace nightdial {

/// Which theme modes the toggle cycles through (kept by the frame's
/// preferences).
struct SolidThemeModeConfig {
  bool lightModeEnabled = true;
  bool darkModeEnabled = true;
  bool systemModeEnabled = true;
  /// From `system`, with all three modes enabled, go to the opposite of the
  /// desktop's brightness.
  bool smartToggle = true;

  /// The enabled modes in the fixed order system, light, dark.
  std::vector<ThemeMode> enabledModes() const {
    std::vector<ThemeMode> modes;
    if (systemModeEnabled) modes.push_back(ThemeMode::system);
    if (lightModeEnabled) modes.push_back(ThemeMode::light);
    if (darkModeEnabled) modes.push_back(ThemeMode::dark);
    return modes;
  }

  bool operator==(const SolidThemeModeConfig&) const = default;
};

}  // namespace nightdial
