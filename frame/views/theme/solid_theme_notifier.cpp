#include "frame/views/theme/solid_theme_notifier.h"

#include <exception>
#include <string>

#include "platform/desktop_brightness.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/services.h"

namespace nightdial {

void SolidThemeNotifier::initialize(std::function<void()> onDone) {
  if (_initialized) {
    if (onDone) postToMain(std::move(onDone), _lifetime.token());
    return;
  }
  if (onDone) _waiting.push_back(std::move(onDone));
  if (_reading) return;
  _reading = true;
  // The store keeps its values in memory, so the read itself is quick; it
  // happens on a later turn so that the root shows its progress indicator
  // first, as it would while a slower store answers.
  postToMain([this] { readStored(); }, _lifetime.token());
}

void SolidThemeNotifier::readStored() {
  _reading = false;
  if (!_initialized) {
    _themeMode = themeModeFromStored(services().prefs->getString(themeModeKey));
    _initialized = true;
    notifyListeners();
  }
  auto waiting = std::move(_waiting);
  _waiting.clear();
  for (auto& done : waiting) done();
}

void SolidThemeNotifier::setThemeMode(ThemeMode mode) {
  if (mode == _themeMode) return;
  _themeMode = mode;
  notifyListeners();
  // The store writes its file off the UI thread; nothing waits for it.
  // A failed write is logged only: the mode in memory stays as set.
  try {
    services().prefs->setString(themeModeKey, themeModeName(mode));
  } catch (const std::exception& error) {
    debugLog("SolidThemeNotifier", std::string("storing the theme mode: ") + error.what());
  }
}

void SolidThemeNotifier::toggleTheme() { setThemeMode(nextThemeMode(_themeMode, desktopBrightness().brightness())); }

SolidThemeNotifier& solidThemeNotifier() {
  static SolidThemeNotifier notifier;
  return notifier;
}

}  // namespace nightdial
