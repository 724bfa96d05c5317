#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "platform/fake/fake_desktop_brightness.h"
#include "platform/fake/fake_screen_info.h"
#include "platform/fake/fake_url_launcher.h"
#include "platform/fake/fake_wake_lock.h"
#include "platform/fake/fake_window_manager.h"
#include "platform/fake/memory_prefs_store.h"
#include "platform/services.h"

namespace nightdial::test {

/// Every platform service as an in-memory fake. A test keeps the fakes it
/// drives, and may put a real service in place of any member of the set
/// before installing it.
struct FakeServices {
  std::shared_ptr<MemoryPrefsStore> prefs = std::make_shared<MemoryPrefsStore>();
  std::shared_ptr<FakeScreenInfo> screens = std::make_shared<FakeScreenInfo>();
  std::shared_ptr<FakeUrlLauncher> urlLauncher = std::make_shared<FakeUrlLauncher>();
  std::shared_ptr<FakeWindowManager> windowManager = std::make_shared<FakeWindowManager>();
  std::shared_ptr<FakeWakeLock> wakeLock = std::make_shared<FakeWakeLock>();
  std::shared_ptr<FakeDesktopBrightness> brightness = std::make_shared<FakeDesktopBrightness>();

  /// The complete set of these fakes.
  Services set() const { return Services{prefs, screens, urlLauncher, windowManager, wakeLock, brightness}; }
};

/// Installs a complete set through the same door as the program's
/// composition root, for the life of the object; then the set installed
/// before (or none) comes back.
class ScopedServices {
 public:
  explicit ScopedServices(Services set) : _previous(exchangeServices(std::move(set))) {}
  ~ScopedServices() { exchangeServices(std::move(_previous)); }
  ScopedServices(const ScopedServices&) = delete;
  ScopedServices& operator=(const ScopedServices&) = delete;

 private:
  std::optional<Services> _previous;
};

/// The fakes, installed for the life of the object.
struct InstalledFakes : FakeServices {
  ScopedServices installed{set()};
};

}  // namespace nightdial::test
