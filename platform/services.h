#pragma once

#include <memory>

namespace nightdial {

class PrefsStore;
class WindowManager;
class ScreenInfo;
class WakeLock;
class UrlLauncher;
class DesktopBrightness;

/// The platform services the app talks to, created by the shell at start (or
/// by a test, with fakes) and read by the app through `services()`.
struct Services {
  std::shared_ptr<PrefsStore> prefs;
  std::shared_ptr<ScreenInfo> screens;
  std::shared_ptr<UrlLauncher> urlLauncher;
  std::shared_ptr<WindowManager> windowManager;
  std::shared_ptr<WakeLock> wakeLock;
  /// The desktop's light or dark preference (made on first use when empty,
  /// see platform/desktop_brightness.h).
  std::shared_ptr<DesktopBrightness> brightness;
};

/// The process-wide services. Empty until the shell or a test fills them.
Services& services();

/// The key-value store; throws std::runtime_error when none is installed.
PrefsStore& prefsStore();

}  // namespace nightdial
