#include "app/constants/app_constants.h"

namespace nightdial {

std::string appTitleLines() {
  std::string title = appTitle;
  const std::string from = " - ";
  for (std::size_t at = title.find(from); at != std::string::npos; at = title.find(from, at + 1)) {
    title.replace(at, from.size(), "\n");
  }
  return title;
}

const ThemeSpec& appLightTheme() {
  static const ThemeSpec theme = [] {
    ThemeSpec t;
    t.seed = 0xFF2E5A88;
    t.brightness = Brightness::light;
    t.newestDesign = true;
    t.snackBar = SnackBarStyle{0xFF212121, 0xFFE0E0E0, 14, 4, 8, true};
    return t;
  }();
  return theme;
}

const ThemeSpec& clockTheme() {
  static const ThemeSpec theme = [] {
    ThemeSpec t;
    t.seed = 0xFF2E5A88;
    t.brightness = Brightness::dark;
    t.surfaceOverride = 0xFF000000;
    t.hasSurfaceOverride = true;
    return t;
  }();
  return theme;
}

}  // namespace nightdial
