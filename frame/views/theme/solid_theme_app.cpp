#include "frame/views/theme/solid_theme_app.h"

#include "frame/views/icons/material_icons_font.h"
#include "frame/views/theme/theme_style_sheet.h"

namespace nightdial {

SolidThemeApp::SolidThemeApp(std::string title, Theme theme, HomeBuilder home)
    : SolidThemeApp(std::move(title), std::move(theme), std::move(home), solidThemeNotifier(), desktopBrightness()) {}

SolidThemeApp::SolidThemeApp(std::string title, Theme theme, HomeBuilder home, SolidThemeNotifier& notifier,
                             DesktopBrightness& brightness)
    : _title(std::move(title)),
      _theme(std::move(theme)),
      _darkTheme(SolidTheme::darkTheme()),
      _homeBuilder(std::move(home)),
      _notifier(notifier),
      _brightness(brightness) {
  // GLib takes the application name once per process.
  static bool named = false;
  if (!named) {
    Glib::set_application_name(_title);
    named = true;
  }
  ensureMaterialIconsFont();
  get_style_context()->add_class("nightdial-theme-app");

  // Until the mode is read: a blank page with a centred spinner.
  _spinner.set_size_request(36, 36);
  _spinner.set_halign(Gtk::ALIGN_CENTER);
  _spinner.set_valign(Gtk::ALIGN_CENTER);
  _spinner.set_vexpand(true);
  _spinner.get_accessible()->set_name("Loading");
  _spinner.start();
  _blank.pack_start(_spinner, true, true);
  _pages.add(_blank, "loading");
  _pages.set_transition_type(Gtk::STACK_TRANSITION_TYPE_NONE);
  add(_pages);

  // The fade lies over everything and lets every click through.
  _fade.set_no_show_all(true);
  _fade.signal_draw().connect(sigc::mem_fun(*this, &SolidThemeApp::drawFade), false);
  add_overlay(_fade);
  set_overlay_pass_through(_fade, true);
  show_all_children();

  _modeSubscription = _notifier.listen([this] { applyTheme(); });
  _brightnessSubscription = _brightness.listen([this] {
    if (_notifier.themeMode() == ThemeMode::system) applyTheme();
  });
  applyTheme();

  // The notifier outlives this root; its answer is dropped once the root is gone.
  _notifier.initialize([this, alive = _lifetime.token()] {
    if (alive.expired()) return;
    _isInitialized = true;
    _home = _homeBuilder ? _homeBuilder() : nullptr;
    if (_home) {
      _pages.add(*_home, "home");
      _home->show();
      _pages.set_visible_child(*_home);
      _pages.remove(_blank);
    }
    _spinner.stop();
    applyTheme();
  });
}

SolidThemeApp::~SolidThemeApp() {
  if (_tick) remove_tick_callback(_tick);
}

void SolidThemeApp::setDarkTheme(const Theme& theme) {
  _darkTheme = theme;
  applyTheme();
}

void SolidThemeApp::applyTheme() {
  const Brightness shown = themeBrightness(_notifier.themeMode(), _brightness.brightness());
  const Theme& theme = shown == Brightness::dark ? _darkTheme : _theme;
  if (_applied && *_applied == theme) return;
  const bool first = !_applied;
  if (!first) startFade();
  _applied = theme;
  ThemeStyleSheet::instance().apply(theme);
}

void SolidThemeApp::startFade() {
  // GTK 3 cannot animate a change of style sheet, so the old look is kept as
  // a picture over the new one and faded out.
  Gtk::Settings* settings = Gtk::Settings::get_default().get();
  const bool animations = !settings || settings->property_gtk_enable_animations().get_value();
  const int width = get_allocated_width(), height = get_allocated_height();
  if (!animations || !get_mapped() || width <= 1 || height <= 1) return;
  if (_snapshot) {
    // A change while fading: the picture of the look before the first
    // change fades out again from the start.
    _fadeStart = 0;
    _fadeOpacity = 1;
    return;
  }
  // The picture is taken from the window as last shown, which needs no
  // fresh layout (a style change may have one pending).
  Gtk::Widget* top = get_toplevel();
  int x = 0, y = 0;
  if (!top || !top->get_window() || !translate_coordinates(*top, 0, 0, x, y)) return;
  const int scale = get_scale_factor();
  auto picture = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, width * scale, height * scale);
  cairo_surface_set_device_scale(picture->cobj(), scale, scale);
  {
    auto cr = Cairo::Context::create(picture);
    gdk_cairo_set_source_window(cr->cobj(), top->get_window()->gobj(), -x, -y);
    cr->paint();
  }
  _snapshot = picture;
  _fadeOpacity = 1;
  _fadeStart = 0;
  _fade.show();
  _fade.queue_draw();
  if (!_tick) _tick = add_tick_callback(sigc::mem_fun(*this, &SolidThemeApp::tickFade));
}

bool SolidThemeApp::drawFade(const Cairo::RefPtr<Cairo::Context>& cr) {
  if (!_snapshot) return true;
  cr->set_source(_snapshot, 0, 0);
  cr->paint_with_alpha(_fadeOpacity);
  return true;
}

bool SolidThemeApp::tickFade(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  const gint64 now = clock->get_frame_time();
  if (_fadeStart == 0) _fadeStart = now;
  const double elapsed = (now - _fadeStart) / 1000.0;
  _fadeOpacity = std::max(0.0, 1.0 - elapsed / fadeMilliseconds);
  if (_fadeOpacity <= 0) {
    _snapshot.clear();
    _fade.hide();
    _tick = 0;
    return false;
  }
  _fade.queue_draw();
  return true;
}

}  // namespace nightdial
