#pragma once

#include <gtkmm.h>

#include <functional>
#include <optional>
#include <string>

#include "frame/views/theme/solid_theme_notifier.h"
#include "frame/views/theme/theme.h"
#include "platform/async.h"
#include "platform/desktop_brightness.h"
#include "platform/notifier.h"

namespace nightdial {

/// The themed root of the app's window. Until the stored theme mode has been
/// read it shows only a centred spinner; then the home, built at that moment
/// and never before. It applies the light or the dark theme to the whole
/// app for the notifier's mode (and, in `system` mode, the desktop's
/// brightness), again whenever either changes, and fades from the old look
/// to the new over 200 ms.
class SolidThemeApp : public Gtk::Overlay {
 public:
  /// Makes the home: a widget made with Gtk::manage, which the root keeps.
  using HomeBuilder = std::function<Gtk::Widget*()>;

  SolidThemeApp(std::string title, Theme theme, HomeBuilder home);
  /// The same with a given notifier and desktop (tests).
  SolidThemeApp(std::string title, Theme theme, HomeBuilder home, SolidThemeNotifier& notifier,
                DesktopBrightness& brightness);
  ~SolidThemeApp() override;

  /// The dark theme; the frame's SolidTheme::darkTheme() unless replaced.
  void setDarkTheme(const Theme& theme);

  const std::string& title() const { return _title; }
  /// Whether the stored mode has been read and the home is shown.
  bool isInitialized() const { return _isInitialized; }
  /// The home, once built.
  Gtk::Widget* home() const { return _home; }
  /// The spinner shown until then.
  Gtk::Spinner& spinner() { return _spinner; }
  /// The theme applied last.
  const Theme& activeTheme() const { return _applied ? *_applied : _theme; }
  /// Whether a cross-fade between themes is running.
  bool fading() const { return static_cast<bool>(_snapshot); }

  /// The length of the fade between themes.
  static constexpr int fadeMilliseconds = 200;

 private:
  void applyTheme();
  void startFade();
  bool drawFade(const Cairo::RefPtr<Cairo::Context>& cr);
  bool tickFade(const Glib::RefPtr<Gdk::FrameClock>& clock);

  std::string _title;
  Theme _theme;
  Theme _darkTheme;
  HomeBuilder _homeBuilder;
  SolidThemeNotifier& _notifier;
  DesktopBrightness& _brightness;

  bool _isInitialized = false;
  Gtk::Stack _pages;
  Gtk::Box _blank{Gtk::ORIENTATION_VERTICAL};
  Gtk::Spinner _spinner;
  Gtk::Widget* _home = nullptr;
  std::optional<Theme> _applied;

  Gtk::DrawingArea _fade;
  Cairo::RefPtr<Cairo::ImageSurface> _snapshot;
  double _fadeOpacity = 0;
  gint64 _fadeStart = 0;
  guint _tick = 0;

  Subscription _modeSubscription;
  Subscription _brightnessSubscription;
  Lifetime _lifetime;
};

}  // namespace nightdial
