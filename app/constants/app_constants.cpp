#include "app/constants/app_constants.h"

#include "frame/views/theme/theme_style_sheet.h"

namespace nightdial {

namespace {
constexpr std::uint32_t seed = 0xFF2E5A88;
}

std::string appTitleLines() {
  std::string title = appTitle;
  const std::string from = " - ";
  for (std::size_t at = title.find(from); at != std::string::npos; at = title.find(from, at + 1)) {
    title.replace(at, from.size(), "\n");
  }
  return title;
}

const Theme& appLightTheme() {
  static const Theme theme = [] {
    Theme t = Theme::fromSeed(seed, Brightness::light);
    t.snackBar = SnackBarTheme{0xFF212121, 0xFFE0E0E0, 14, 4, 8, true};
    return t;
  }();
  return theme;
}

const Theme& clockTheme() {
  static const Theme theme = [] {
    Theme t = Theme::fromSeed(seed, Brightness::dark);
    t.colours = t.colours.withSurface(0xFF000000);
    return t;
  }();
  return theme;
}

void useClockTheme(Gtk::Widget& widget) {
  static const bool registered = [] {
    ThemeStyleSheet::instance().setSubtreeTheme(clockThemeClass, clockTheme());
    return true;
  }();
  (void)registered;
  useSubtreeTheme(widget, clockThemeClass);
}

}  // namespace nightdial
