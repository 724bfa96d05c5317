#include "frame/views/theme/theme_style_sheet.h"

#include <algorithm>

#include "frame/views/theme/focus_visible.h"
#include "platform/log.h"

namespace nightdial {

ThemeStyleSheet& ThemeStyleSheet::instance() {
  static ThemeStyleSheet sheet;
  return sheet;
}

void ThemeStyleSheet::apply(const Theme& theme) {
  _active = theme;
  reload();
}

void ThemeStyleSheet::setSubtreeTheme(const std::string& cssClass, const Theme& theme) {
  auto it = std::find_if(_subtrees.begin(), _subtrees.end(),
                         [&](const SubtreeTheme& s) { return s.cssClass == cssClass; });
  if (it != _subtrees.end()) {
    it->theme = theme;
  } else {
    _subtrees.push_back({cssClass, theme});
  }
  // Before the first apply() the entry just waits in the list; that call then includes it.
  if (_active) reload();
}

void ThemeStyleSheet::reload() {
  if (!_active) return;
  auto screen = Gdk::Screen::get_default();
  if (!screen) {
    debugLog("ThemeStyleSheet", "no screen to style");
    return;
  }
  if (!_provider) {
    _provider = Gtk::CssProvider::create();
    _provider->signal_parsing_error().connect(
        [this](const Glib::RefPtr<const Gtk::CssSection>& section, const Glib::Error& error) {
          ++_parseErrors;
          debugLog("ThemeStyleSheet", "line " + std::to_string(section ? section->get_start_line() + 1 : 0) + ": " +
                                          error.what().raw());
        });
    Gtk::StyleContext::add_provider_for_screen(screen, _provider, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    _above = Gtk::CssProvider::create();
    try {
      _above->load_from_data(seeThroughLayerCss());
    } catch (const Glib::Error& error) {
      debugLog("ThemeStyleSheet", std::string("see-through layers: ") + error.what().raw());
    }
    Gtk::StyleContext::add_provider_for_screen(screen, _above, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    followFocusVisibleOnEveryWindow();
  }
  _css = buildThemeCss(*_active, _subtrees);
  _parseErrors = 0;
  try {
    _provider->load_from_data(_css);
  } catch (const Glib::Error& error) {
    debugLog("ThemeStyleSheet", std::string("load: ") + error.what().raw());
  }
}

void useSubtreeTheme(Gtk::Widget& widget, const std::string& cssClass) {
  widget.get_style_context()->add_class(cssClass);
}

Gdk::RGBA themeRoleColour(Gtk::Widget& widget, const std::string& role) {
  return styleClassColour(widget, roleClass(role));
}

Gdk::RGBA styleClassColour(Gtk::Widget& widget, const std::string& cssClass) {
  auto context = widget.get_style_context();
  context->context_save();
  context->add_class(cssClass);
  const Gdk::RGBA colour = context->get_color(context->get_state());
  context->context_restore();
  return colour;
}

}  // namespace nightdial
