/*
 * Splits the title into lines and derives the light and dark themes from one seed colour. Each
 * theme is built on first use and then handed out by reference, so callers share one instance.
 */
#include "app/constants/app_constants.h"

#include "frame/views/theme/theme_style_sheet.h"

namespace nightdial {

namespace {
constexpr std::uint32_t seed = 0xFF2E5A88;
}

std::string appTitleLines() {
  const std::string_view title = appTitle;
  const std::string_view from = " - ";
  std::string lines;
  std::size_t start = 0;
  // For "Nightdial - Privacy-First Fullscreen Clock" the match is at 9, so the first line is
  // "Nightdial" and start moves to 12. The hyphen in "Privacy-First" has no spaces round it and
  // stays.
  for (std::size_t at = title.find(from); at != std::string_view::npos; at = title.find(from, start)) {
    lines.append(title.substr(start, at - start)).push_back('\n');
    start = at + from.size();
  }
  lines.append(title.substr(start));
  return lines;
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
  // The static's initialiser runs once, so the theme is registered with the first widget only.
  static const bool registered = [] {
    ThemeStyleSheet::instance().setSubtreeTheme(clockThemeClass, clockTheme());
    return true;
  }();
  (void)registered;
  useSubtreeTheme(widget, clockThemeClass);
}

}  // namespace nightdial
