#include "app/views/clock_theme.h"

#include "app/constants/app_constants.h"
#include "frame/views/theme/theme_style_sheet.h"

namespace nightdial {

Theme clockSubtreeTheme() {
  const ThemeSpec& spec = clockTheme();
  Theme theme = Theme::fromSeed(spec.seed, spec.brightness);
  if (spec.hasSurfaceOverride) theme.colours = theme.colours.withSurface(spec.surfaceOverride);
  return theme;
}

void useClockTheme(Gtk::Widget& widget) {
  // Registering reloads the whole style sheet, so it is done once per run.
  static const bool registered = [] {
    ThemeStyleSheet::instance().setSubtreeTheme(clockThemeClass, clockSubtreeTheme());
    return true;
  }();
  (void)registered;
  useSubtreeTheme(widget, clockThemeClass);
}

}  // namespace nightdial
