#pragma once

#include <memory>

#include "platform/fake/fake_desktop_brightness.h"
#include "platform/fake/memory_prefs_store.h"
#include "platform/services.h"

namespace nightdial::test {

/// Fresh services for a theme test: an empty store in memory and a light
/// desktop. The services are emptied again afterwards.
struct ThemeServices {
  ThemeServices() {
    services().prefs = prefs;
    services().brightness = brightness;
  }
  ~ThemeServices() { services() = Services{}; }

  std::shared_ptr<MemoryPrefsStore> prefs = std::make_shared<MemoryPrefsStore>();
  std::shared_ptr<FakeDesktopBrightness> brightness = std::make_shared<FakeDesktopBrightness>(Brightness::light);
};

}  // namespace nightdial::test
