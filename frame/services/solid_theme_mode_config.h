#pragma once

#include <vector>

namespace nightdial {

enum class ThemeMode { system, light, dark };

/// Which theme modes the theme toggle cycles through.
struct SolidThemeModeConfig {
  bool lightModeEnabled = true;
  bool darkModeEnabled = true;
  bool systemModeEnabled = true;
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
