#pragma once

#include <memory>
#include <optional>

namespace nightdial {

class PrefsStore;
class WindowManager;
class ScreenInfo;
class WakeLock;
class UrlLauncher;
class DesktopBrightness;

/// The platform services the app talks to: a complete set, every member
/// present. The shell's composition root creates the one set at start; a
/// test builds one of fakes and installs it the same way.
struct Services {
  std::shared_ptr<PrefsStore> prefs;
  std::shared_ptr<ScreenInfo> screens;
  std::shared_ptr<UrlLauncher> urlLauncher;
  std::shared_ptr<WindowManager> windowManager;
  std::shared_ptr<WakeLock> wakeLock;
  /// The desktop's light or dark preference.
  std::shared_ptr<DesktopBrightness> brightness;
};

/// Installs `set` as the process's services. Throws std::invalid_argument,
/// naming the member, when any member is missing; the set installed before
/// then stays.
void installServices(Services set);

/// Replaces the installed set with `set` (or with none) and answers the set
/// that was installed, so that a test can put it back. A set given is
/// checked as by installServices.
std::optional<Services> exchangeServices(std::optional<Services> set);

/// The installed services; every member is present. Throws
/// std::logic_error when none are installed: a service is never silently
/// missing.
const Services& services();

/// The key-value store of the installed services.
PrefsStore& prefsStore();

}  // namespace nightdial
