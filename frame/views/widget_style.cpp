#include "frame/views/widget_style.h"

#include <gtkmm/settings.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/views/theme/theme_style_sheet.h"

namespace nightdial {
namespace {

// Undoes the sRGB curve for a channel in 0..1, because luminance weights hold for linear light
// only. A channel of 0.5 becomes about 0.214, so mid grey counts as dark in isDarkTheme.
double linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const Gdk::RGBA& c) {
  return 0.2126 * linear(c.get_red()) + 0.7152 * linear(c.get_green()) + 0.0722 * linear(c.get_blue());
}

// Clamping comes first so that an out-of-range channel still fits two hex digits; 0.5 gives 127.5,
// which rounds to 128.
int byte(double channel) { return static_cast<int>(std::lround(std::clamp(channel, 0.0, 1.0) * 255)); }

}  // namespace

bool isDarkTheme(Gtk::Widget& widget) {
  Gdk::RGBA background;
  if (widget.get_style_context()->lookup_color("theme_bg_color", background)) {
    return luminance(background) < 0.5;
  }
  auto settings = Gtk::Settings::get_for_screen(widget.get_screen());
  return settings && settings->property_gtk_application_prefer_dark_theme().get_value();
}

Gdk::RGBA themePrimaryColour(Gtk::Widget& widget) {
  Gdk::RGBA primary;
  if (widget.get_style_context()->lookup_color("theme_primary", primary)) return primary;
  return themeRoleColour(widget, "primary");
}

Gdk::RGBA argb(std::uint32_t value) {
  Gdk::RGBA colour;
  // Alpha sits in the top byte but is passed last: 0xFF37618E gives red 55, green 97, blue 142 and
  // alpha 255.
  colour.set_rgba(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0,
                  ((value >> 24) & 0xFF) / 255.0);
  return colour;
}

std::string markupColour(const Gdk::RGBA& colour) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", byte(colour.get_red()), byte(colour.get_green()),
                byte(colour.get_blue()));
  return buffer;
}

}  // namespace nightdial
