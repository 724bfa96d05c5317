#include "frame/services/solid_window_size.h"

#include <chrono>
#include <memory>

#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/services.h"
#include "platform/timer.h"

namespace nightdial {
namespace {

/// Collapses any number of resize events into one store, one second after
/// the last of them.
class SolidWindowSizeObserver final : public WindowListener {
 public:
  void onWindowResized() override {
    _timer.cancel();
    _timer = timers().oneShot(std::chrono::seconds(1), [] { SolidWindowSize::save(); });
  }
  void cancel() { _timer.cancel(); }

 private:
  TimerHandle _timer;
};

struct WatchState {
  SolidWindowSizeObserver observer;
  bool watching = false;
  std::weak_ptr<WindowManager> watched;
};

WatchState& watchState() {
  static WatchState* state = new WatchState();  // lives for the whole run
  return *state;
}

PrefsStore* store() { return services().prefs.get(); }
WindowManager* window() { return services().windowManager.get(); }

}  // namespace

void SolidWindowSize::show(const std::string& title, std::function<void()> then) {
  auto* wm = window();
  if (!wm) {
    debugLog("SolidWindowSize", "show: no window manager");
    if (then) then();
    return;
  }
  wm->waitUntilReadyToShow(_withSize(title, saved()), [then = std::move(then)] {
    if (auto* w = window()) {
      w->show();
      w->focus();
    }
    if (then) then();
  });
  watch();
}

void SolidWindowSize::watch() {
  auto& state = watchState();
  if (state.watching) return;
  auto wm = services().windowManager;
  if (!wm) return;
  state.watching = true;
  state.watched = wm;
  wm->addListener(&state.observer);
}

void SolidWindowSize::resetForTests() {
  auto& state = watchState();
  state.observer.cancel();
  if (auto wm = state.watched.lock()) wm->removeListener(&state.observer);
  state.watching = false;
  state.watched.reset();
}

std::optional<Size> SolidWindowSize::saved() {
  auto* s = store();
  if (!s) return std::nullopt;
  const auto width = s->getDouble(widthKey);
  const auto height = s->getDouble(heightKey);
  if (!width || !height) return std::nullopt;
  return Size{*width, *height};
}

Size SolidWindowSize::current() {
  auto* wm = window();
  return wm ? wm->bounds().size() : Size{};
}

bool SolidWindowSize::remembering() {
  auto* s = store();
  return s ? s->getBool(rememberKey).value_or(true) : true;
}

void SolidWindowSize::setRemembering(bool on) {
  if (auto* s = store()) s->setBool(rememberKey, on);
}

bool SolidWindowSize::resize(const Size& size) {
  if (size.width < minimum || size.height < minimum) return false;
  if (auto* wm = window()) wm->setSize(size);
  _store(size);
  return true;
}

void SolidWindowSize::save() {
  if (!remembering()) return;
  const Size size = current();
  if (size.width < minimum || size.height < minimum) return;
  _store(size);
}

void SolidWindowSize::forget() {
  if (auto* s = store()) {
    s->remove(widthKey);
    s->remove(heightKey);
  }
}

void SolidWindowSize::_store(const Size& size) {
  if (auto* s = store()) {
    // Width first: a size exists only once both are stored.
    s->setDouble(widthKey, size.width);
    s->setDouble(heightKey, size.height);
  }
}

WindowOptions SolidWindowSize::_withSize(const std::string& title, const std::optional<Size>& size) {
  WindowOptions options;
  options.title = title;
  options.size = size;
  return options;
}

}  // namespace nightdial
