#include "frame/services/solid_window_size.h"

#include <string>

#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/services.h"

namespace nightdial {
namespace {

// UI thread only, like every window event.
int pauses = 0;

PrefsStore& store() { return *services().prefs; }
WindowManager& window() { return *services().windowManager; }

}  // namespace

SolidWindowSizeObserver::SolidWindowSizeObserver(WindowManager& window) : _window(window) {
  _window.addListener(this);
}

SolidWindowSizeObserver::~SolidWindowSizeObserver() {
  _timer.cancel();
  _window.removeListener(this);
}

void SolidWindowSizeObserver::onWindowResized() {
  // Full screen or the desktop clock: not the size the app window was left at.
  if (SolidWindowSize::paused()) {
    const Size size = _window.bounds().size();
    debugLog("SolidWindowSize", "not remembered while paused: " + std::to_string(static_cast<long>(size.width)) +
                                    " x " + std::to_string(static_cast<long>(size.height)));
    return;
  }
  _size = _window.bounds().size();
  _timer.cancel();
  _timer = timers().oneShot(delay, [this] { _fire(); });
}

void SolidWindowSizeObserver::_fire() {
  if (SolidWindowSize::paused()) {
    // The app window was resized just before the pause began; its size then
    // is the one to keep, not the size the window has now.
    SolidWindowSize::_saveSize(_size);
  } else {
    SolidWindowSize::save();
  }
}

SolidWindowSize::Pause::Pause() { ++pauses; }
SolidWindowSize::Pause::~Pause() { --pauses; }
bool SolidWindowSize::paused() { return pauses > 0; }

std::unique_ptr<SolidWindowSizeObserver> SolidWindowSize::show(const std::string& title, std::function<void()> then) {
  window().waitUntilReadyToShow(_withSize(title, saved()), [then = std::move(then)] {
    window().show();
    window().focus();
    if (then) then();
  });
  return watch();
}

std::unique_ptr<SolidWindowSizeObserver> SolidWindowSize::watch() {
  return std::make_unique<SolidWindowSizeObserver>(window());
}

std::optional<Size> SolidWindowSize::saved() {
  const auto width = store().getDouble(widthKey);
  const auto height = store().getDouble(heightKey);
  if (!width || !height) return std::nullopt;
  return Size{*width, *height};
}

Size SolidWindowSize::current() { return window().bounds().size(); }

bool SolidWindowSize::remembering() { return store().getBool(rememberKey).value_or(true); }

void SolidWindowSize::setRemembering(bool on) { store().setBool(rememberKey, on); }

bool SolidWindowSize::resize(const Size& size) {
  if (size.width < minimum || size.height < minimum) return false;
  window().setSize(size);
  _store(size);
  return true;
}

void SolidWindowSize::save() {
  if (paused()) return;
  _saveSize(current());
}

void SolidWindowSize::_saveSize(const Size& size) {
  if (!remembering()) {
    debugLog("SolidWindowSize", "not remembered, remembering is off: " + std::to_string(static_cast<long>(size.width)) +
                                    " x " + std::to_string(static_cast<long>(size.height)));
    return;
  }
  if (size.width < minimum || size.height < minimum) return;
  _store(size);
}

void SolidWindowSize::forget() {
  store().remove(widthKey);
  store().remove(heightKey);
}

void SolidWindowSize::_store(const Size& size) {
  // Width first: a size exists only once both are stored.
  store().setDouble(widthKey, size.width);
  store().setDouble(heightKey, size.height);
}

WindowOptions SolidWindowSize::_withSize(const std::string& title, const std::optional<Size>& size) {
  WindowOptions options;
  options.title = title;
  options.size = size;
  return options;
}

}  // namespace nightdial
