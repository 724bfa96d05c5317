#include "frame/services/solid_window_size.h"

#include <algorithm>
#include <string>

#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/screen_info.h"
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
    // Every resize of a drag comes here: the line is made only when it is
    // logged.
    if (Logger::enabled(LogLevel::fine)) {
      const Size size = _window.bounds().size();
      debugLog("SolidWindowSize", "not remembered while paused: " + std::to_string(static_cast<long>(size.width)) +
                                      " x " + std::to_string(static_cast<long>(size.height)));
    }
    return;
  }
  _size = _window.bounds().size();
  // A window larger than the screen's work area (a size stored on a larger
  // screen, a frame that came after the size) is brought back within it.
  const Size within = SolidWindowSize::clamped(_size);
  if (within.width < _size.width || within.height < _size.height) {
    _window.setSize(within);
    _size = within;
  }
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
  const Size within = clamped(size);
  window().setSize(within);
  _store(within);
  return true;
}

std::optional<Size> SolidWindowSize::largest() {
  const auto& screens = services().screens;
  if (!screens) return std::nullopt;
  const auto displays = screens->displays();
  if (displays.empty()) return std::nullopt;
  // The screen that holds the window's middle, else the primary one.
  const Rect bounds = window().bounds();
  Display on = screens->primary();
  for (const auto& d : displays) {
    if (d.frame.contains(bounds.left + bounds.width / 2, bounds.top + bounds.height / 2)) {
      on = d;
      break;
    }
  }
  const Rect area = on.workArea ? *on.workArea : on.frame;
  if (area.width <= 0 || area.height <= 0) return std::nullopt;
  const Size frame = window().frameDecorations();
  return Size{std::max(minimum, area.width - frame.width), std::max(minimum, area.height - frame.height)};
}

Size SolidWindowSize::clamped(const Size& size) {
  const auto most = largest();
  if (!most) return size;
  return {std::clamp(size.width, minimum, std::max(minimum, most->width)),
          std::clamp(size.height, minimum, std::max(minimum, most->height))};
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
  _store(clamped(size));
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
  if (size) options.size = clamped(*size);
  return options;
}

}  // namespace nightdial
