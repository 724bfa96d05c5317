#include "frame/base/theme_mode.h"

namespace nightdial {

std::string themeModeName(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::light: return "light";
    case ThemeMode::dark: return "dark";
    case ThemeMode::system: break;
  }
  return "system";
}

ThemeMode themeModeFromStored(const std::optional<std::string>& stored) {
  if (stored == "light") return ThemeMode::light;
  if (stored == "dark") return ThemeMode::dark;
  return ThemeMode::system;
}

Brightness themeBrightness(ThemeMode mode, Brightness platform) {
  switch (mode) {
    case ThemeMode::light: return Brightness::light;
    case ThemeMode::dark: return Brightness::dark;
    case ThemeMode::system: break;
  }
  return platform;
}

ThemeMode nextThemeMode(ThemeMode mode, Brightness platform) {
  if (mode != ThemeMode::system) return ThemeMode::system;
  return platform == Brightness::light ? ThemeMode::dark : ThemeMode::light;
}

}  // namespace nightdial
