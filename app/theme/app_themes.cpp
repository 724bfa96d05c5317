#include "app/theme/app_themes.h"

#include "frame/views/theme/theme_style_sheet.h"

namespace nightdial {

namespace {
// A dark blue: the seed of the generated schemes.
constexpr std::uint32_t seed = 0xFF2E5A88;
}  // namespace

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
