#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>

#include "platform/desktop_brightness.h"

namespace nightdial {

/// The desktop's colour-scheme preference, read from the XDG settings portal
/// (org.freedesktop.portal.Settings, key org.freedesktop.appearance
/// color-scheme) and followed through its SettingChanged signal. Without a
/// portal that knows the key, GTK's gtk-application-prefer-dark-theme setting
/// answers instead, and its changes are followed too.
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

  /// The brightness that a color-scheme value stands for.
  static Brightness fromColorScheme(unsigned value);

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
  std::optional<unsigned> _portalValue;
  Brightness _last = Brightness::light;
};

}  // namespace nightdial
