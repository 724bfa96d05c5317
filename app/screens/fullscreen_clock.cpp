#include "app/screens/fullscreen_clock.h"

#include <atkmm/object.h>
#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>

#include <memory>

#include "app/services/clock_prefs.h"
#include "app/utils/burn_in_offset.h"
#include "app/constants/app_constants.h"
#include "platform/services.h"
#include "platform/wake_lock.h"
#include "platform/window_manager.h"

namespace nightdial {

namespace {

// Escape leaves only without these held; Control+Escape and the like stay
// free for the desktop's own shortcuts.
constexpr guint exitBlockingModifiers = GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK | GDK_META_MASK;

}  // namespace

bool FullscreenClock::open(Gtk::Widget& context, std::function<void()> onClosed) {
  Navigator* navigator = Navigator::of(context);
  if (!navigator) return false;
  navigator->push(std::make_unique<FullscreenClock>(), std::move(onClosed));
  return true;
}

FullscreenClock::FullscreenClock() {
  useClockTheme(_root);
  _root.set_visible_window(true);
  _root.set_can_focus(true);
  _root.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::KEY_PRESS_MASK);
  _root.get_accessible()->set_name(accessibleName);
  _root.signal_key_press_event().connect(sigc::mem_fun(*this, &FullscreenClock::_onKey), false);
  _root.signal_button_press_event().connect(sigc::mem_fun(*this, &FullscreenClock::_onButton), false);

  // The shift follows the shown time and is applied by the face as it lays
  // out each tick, so it moves exactly when the minute shown changes.
  _face.setOffsetRule([](const WallTime& shown) {
    return clockPrefs()[ClockOption::burnIn] ? burnInOffset(shown) : Offset{};
  });
  _root.add(_face);
  _face.show();
}

FullscreenClock::~FullscreenClock() {
  _pendingExit.disconnect();
  _root.remove();
}

void FullscreenClock::onShown() {
  if (!_entered) {
    _entered = true;
    // Before the window changes: the full-screen size is not the app's.
    _sizePause.emplace();
    _fill(true);
  }
  _root.grab_focus();
}

void FullscreenClock::onRemoved(PageRemoval reason) {
  _pendingExit.disconnect();
  // The size the window comes back to is the app's again.
  _sizePause.reset();
  if (_entered) {
    if (reason == PageRemoval::closing) {
      // The window goes with the program: its state is not restored, so
      // nothing of the way back is stored. The screen may sleep again.
      services().wakeLock->disable();
    } else {
      _fill(false);
    }
  }
  _entered = false;
}

void FullscreenClock::_fill(bool on) {
  if (on) {
    services().wakeLock->enable();
  } else {
    services().wakeLock->disable();
  }
  // A desktop has no system bars to hide; the window's full screen covers
  // the panels.
  services().windowManager->setFullScreen(on);
}

void FullscreenClock::_exit() {
  // The pop destroys this page and its widgets, so it must not run inside
  // one of their own event handlers: it runs as soon as they have returned.
  // Repeated presses before then ask for the one pop already pending.
  if (_pendingExit.connected()) return;
  _pendingExit = Glib::signal_idle().connect([this] {
    Navigator* navigator = Navigator::of(_root);
    if (navigator && navigator->canPop() && navigator->top() == this) navigator->pop();
    return false;
  });
}

bool FullscreenClock::_onKey(GdkEventKey* event) {
  if (event->keyval != GDK_KEY_Escape) return false;
  if ((event->state & exitBlockingModifiers) != 0) return false;
  _exit();
  return true;
}

bool FullscreenClock::_onButton(GdkEventButton* event) {
  if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return false;
  _exit();
  return true;
}

}  // namespace nightdial
