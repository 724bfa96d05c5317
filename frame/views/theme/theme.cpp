/*
 * Turns a seed colour and a brightness into a complete theme, and keeps one shared dark theme that
 * starts from that result and then replaces most of its shapes.
 */
#include "frame/views/theme/theme.h"

namespace nightdial {

Theme Theme::fromSeed(std::uint32_t seed, Brightness brightness) {
  Theme theme;
  theme.brightness = brightness;
  theme.colours = ColourScheme::fromSeed(seed, brightness);
  theme.snackBar.background = theme.colours.inverseSurface;
  theme.snackBar.textColour = theme.colours.inverseOnSurface;
  // Names only the two colours, so radius 25 and padding 10 keep their defaults; a light theme
  // keeps the whole default panel.
  if (brightness == Brightness::dark) theme.tooltip = TooltipTheme{0xFF424242, 0xFFFFFFFF};
  return theme;
}

const Theme& SolidTheme::darkTheme() {
  static const Theme theme = [] {
    Theme t = Theme::fromSeed(0xFF2196F3, Brightness::dark);
    t.shapes.appBarElevation = 0;
    t.shapes.centreAppBarTitle = false;
    t.shapes.cardElevation = 2;
    t.shapes.cardRadius = 8;
    t.shapes.fieldRadius = 8;
    t.shapes.fieldPadding = 16;
    t.shapes.buttonRadius = 8;
    t.shapes.buttonPaddingX = 32;
    t.shapes.buttonPaddingY = 16;
    t.shapes.dialogMaxWidth = 500;
    return t;
  }();
  return theme;
}

}  // namespace nightdial
