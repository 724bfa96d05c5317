#pragma once

#include <functional>
#include <vector>

#include "frame/base/theme_mode.h"
#include "platform/async.h"
#include "platform/notifier.h"

namespace nightdial {

/// The key of the stored theme mode.
inline constexpr const char* themeModeKey = "hearthkit_theme_mode";

/// The theme mode of the app, remembered in the preferences store
/// (services().prefs). The app bar's and the login screen's toggles change
/// it; the themed root listens. UI thread only.
class SolidThemeNotifier : public Notifier {
 public:
  SolidThemeNotifier() = default;

  /// `system` until the stored mode has been read.
  ThemeMode themeMode() const { return _themeMode; }
  /// Whether the stored mode has been read.
  bool initialized() const { return _initialized; }

  /// Reads the stored mode once, on a later turn of the main loop, then
  /// notifies and calls `onDone`. Once initialised, reads nothing and only
  /// calls `onDone` (also on a later turn).
  void initialize(std::function<void()> onDone = {});

  /// Changes the mode: notifies at once, then stores it without waiting.
  /// The current mode changes nothing and notifies nobody.
  void setThemeMode(ThemeMode mode);

  /// Moves to nextThemeMode() for the desktop's current brightness.
  void toggleTheme();

 private:
  void readStored();

  ThemeMode _themeMode = ThemeMode::system;
  bool _initialized = false;
  bool _reading = false;
  std::vector<std::function<void()>> _waiting;
  Lifetime _lifetime;
};

/// The one theme mode of the app, made on first use.
SolidThemeNotifier& solidThemeNotifier();

}  // namespace nightdial
