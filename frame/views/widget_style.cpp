/*
 * Reads colours from the theme around a widget, converts colours to text, and attaches CSS to a
 * single widget. Theme lookups go through the widget's own style context, and the primary colour
 * falls back on the dark test to choose between two fixed shades. The CSS setter keeps its
 * provider on the widget itself, so repeated calls share that one object.
 */
#include "frame/views/widget_style.h"

#include <gtkmm/cssprovider.h>
#include <gtkmm/settings.h>
#include <gtkmm/stylecontext.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/log.h"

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

const char* const cssProviderKey = "nightdial-widget-css";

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
  return argb(isDarkTheme(widget) ? 0xFFA1CAFD : 0xFF37618E);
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

std::string cssColour(const Gdk::RGBA& colour) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "rgba(%d,%d,%d,%.3f)", byte(colour.get_red()), byte(colour.get_green()),
                byte(colour.get_blue()), std::clamp(colour.get_alpha(), 0.0, 1.0));
  return buffer;
}

void setWidgetCss(Gtk::Widget& widget, const std::string& declarations) {
  auto context = widget.get_style_context();
  // One provider per widget, kept on the widget, so that a second call
  // replaces the first instead of piling up providers.
  auto* provider = static_cast<GtkCssProvider*>(g_object_get_data(G_OBJECT(widget.gobj()), cssProviderKey));
  if (provider == nullptr) {
    provider = gtk_css_provider_new();
    // The widget's data slot owns the creation reference and drops it when the widget is
    // finalised.
    g_object_set_data_full(G_OBJECT(widget.gobj()), cssProviderKey, provider, g_object_unref);
    // Above the app's theme (APPLICATION) so that these fixed looks win,
    // below the user's own style sheet.
    gtk_style_context_add_provider(context->gobj(), GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 10);
  }
  GError* error = nullptr;
  const std::string css = "* {" + declarations + "}";
  if (!gtk_css_provider_load_from_data(provider, css.c_str(), static_cast<gssize>(css.size()), &error)) {
    debugLog("setWidgetCss", error ? error->message : "the style could not be read");
    if (error) g_error_free(error);
  }
}

}  // namespace nightdial
