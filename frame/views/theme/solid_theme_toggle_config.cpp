/*
 * Works out a toggle's icon name by finding the mode that follows the given one among the enabled
 * modes, then mapping that mode through iconForMode.
 */
#include "frame/views/theme/solid_theme_toggle_config.h"

#include <algorithm>

#include "frame/views/icons/material_icon_names.h"
#include "platform/desktop_brightness.h"

namespace nightdial {

std::string SolidThemeToggleConfig::iconForMode(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::dark: return icons::darkMode;
    case ThemeMode::light: return icons::wbSunnyOutlined;
    case ThemeMode::system: break;
  }
  return icons::brightnessAuto;
}

std::string SolidThemeToggleConfig::getNextIcon(ThemeMode mode, const SolidThemeModeConfig& modeConfig) {
  return getNextIcon(mode, modeConfig, desktopBrightness().brightness());
}

std::string SolidThemeToggleConfig::getNextIcon(ThemeMode mode, const SolidThemeModeConfig& modeConfig,
                                                Brightness platform) {
  const auto enabled = modeConfig.enabledModes();
  const auto at = std::find(enabled.begin(), enabled.end(), mode);
  // A mode that isn't enabled, or is the only one enabled, has no successor, so its own icon is
  // returned. Past this line `at` can't be end(), which std::next(at) relies on.
  if (at == enabled.end() || enabled.size() < 2) return iconForMode(mode);
  if (mode == ThemeMode::system && modeConfig.smartToggle && enabled.size() == 3) {
    const ThemeMode opposite = platform == Brightness::light ? ThemeMode::dark : ThemeMode::light;
    // All three are enabled here, so the opposite always is.
    return iconForMode(opposite);
  }
  // Wraps round: with only light and dark enabled, dark is last, so the next is light.
  const auto next = std::next(at) == enabled.end() ? enabled.begin() : std::next(at);
  return iconForMode(*next);
}

}  // namespace nightdial
