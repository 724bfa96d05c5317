#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>

#include "platform/desktop_brightness.h"

namespace nightdial {

/// The desktop's light or dark preference, asked in this order:
/// 1. the XDG settings portal (org.freedesktop.portal.Settings, key
///    org.freedesktop.appearance color-scheme), when it prefers dark or light;
/// 2. GTK's gtk-application-prefer-dark-theme setting, when it is on;
/// 3. the GTK theme's name (GTK_THEME, else gtk-theme-name): a dark theme
///    such as "Adwaita-dark" or "Adwaita:dark" is a dark preference.
/// Otherwise it is light. The portal's SettingChanged signal and changes of
/// both GTK settings are followed.
class PortalDesktopBrightness final : public DesktopBrightness {
 public:
  struct Options {
    /// The bus to ask; the session bus when null. The object keeps a reference.
    GDBusConnection* connection = nullptr;
    /// How long the first read may take. It runs once, on creation, so that
    /// the first frame is drawn in the right colours.
    int timeoutMs = 1000;
    /// Whether the bus may start the portal service to answer.
    bool autoStart = true;
  };

  PortalDesktopBrightness();
  explicit PortalDesktopBrightness(Options options);
  ~PortalDesktopBrightness() override;
  PortalDesktopBrightness(const PortalDesktopBrightness&) = delete;
  PortalDesktopBrightness& operator=(const PortalDesktopBrightness&) = delete;

  Brightness brightness() const override;

  /// The portal's last color-scheme value (0 no preference, 1 prefer dark,
  /// 2 prefer light), or nothing when the portal has not given one.
  std::optional<unsigned> portalValue() const { return _portalValue; }

  /// The brightness that a color-scheme value stands for; nothing for "no
  /// preference" (0) and unknown values, which leave the answer to GTK.
  static std::optional<Brightness> fromColorScheme(unsigned value);

 private:
  static void onSettingChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                               GVariant* parameters, gpointer self);
  static void onGtkSettingChanged(GObject*, GParamSpec*, gpointer self);
  std::optional<unsigned> readPortal();
  void watchGtkSetting();
  /// Tells the listeners when the brightness differs from the last one told.
  void changed();

  Options _options;
  GDBusConnection* _connection = nullptr;
  guint _signal = 0;
  GObject* _gtkSettings = nullptr;
  gulong _gtkHandler = 0;
  gulong _themeNameHandler = 0;
  /// GTK_THEME as it was at creation; GTK reads it from the environment, so
  /// it does not change while the program runs.
  std::optional<std::string> _gtkThemeVariable;
  std::optional<unsigned> _portalValue;
  Brightness _last = Brightness::light;
};

}  // namespace nightdial
