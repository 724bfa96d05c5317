#include "app/screens/desktop_clock.h"

#include "app/constants/app_constants.h"
#include "app/services/clock_prefs.h"
#include "app/services/desktop_window.h"
#include "platform/log.h"
#include "platform/services.h"

namespace nightdial {

DesktopClock::DesktopClock() {
  useClockTheme(_surface);
  _surface.onExit = [this] { _exit(); };
  _prefs = clockPrefs().listen([this] { _refresh(); });
  // Whether the window can be see-through is known only once the page is in
  // it: reopened at start, the page is shown before the navigator is placed.
  _surface.signal_map().connect([this] { _refresh(); });
}

DesktopClock::~DesktopClock() {
  // Normally done on removal already; a page destroyed without having been
  // in a navigator must not stay registered either.
  _timer.cancel();
  if (_listening) _listening->removeListener(this);
  _composited.disconnect();
}

void DesktopClock::open(Gtk::Widget& context, Navigator::OnPopped onPopped) {
  Navigator* navigator = Navigator::of(context);
  if (!navigator) {
    debugLog("DesktopClock", "open: no navigator holds the widget");
    return;
  }
  navigator->push(std::make_unique<DesktopClock>(), std::move(onPopped));
}

void DesktopClock::onShown() {
  _surface.grab_focus();
  if (_opened) return;
  _opened = true;
  // Before the window changes: the clock's size is not the app's.
  _sizePause.emplace();
  _listening = services().windowManager.get();
  _listening->addListener(this);
  // The screen's compositing manager may come or go while the clock shows.
  if (auto screen = _surface.get_screen()) {
    _composited = screen->signal_composited_changed().connect(sigc::mem_fun(*this, &DesktopClock::_refresh));
  }
  _refresh();
  const ClockPrefs& prefs = clockPrefs();
  _enteredTransparent = prefs[ClockOption::transparent];
  DesktopWindow::enter(prefs[ClockOption::appSize], prefs.place(), _enteredTransparent);
}

void DesktopClock::onRemoved(PageRemoval reason) {
  // A move of the last second is not stored: the window is about to go back
  // to the app's bounds, or away with the program.
  _timer.cancel();
  if (_listening) _listening->removeListener(this);
  _listening = nullptr;
  _composited.disconnect();
  _layers.clear();
  _sizePause.reset();
  // Quitting is not leaving: the flag stays on and the bounds stay as
  // stored, so the next start opens the desktop clock again.
  if (_opened && reason != PageRemoval::closing) DesktopWindow::leave();
}

void DesktopClock::_remember() {
  _timer = timers().oneShot(saveDelay, [] { DesktopWindow::save(); });
}

void DesktopClock::_exit() {
  Navigator* navigator = Navigator::of(_surface);
  if (navigator && navigator->canPop() && navigator->top() == this) navigator->pop();
}

void DesktopClock::_refresh() {
  const bool wanted = clockPrefs()[ClockOption::transparent];
  // Without an RGBA visual on a composited screen a transparent pixel shows
  // no desktop, only black or rubbish: the clock is black then.
  const bool seeThrough = wanted && SeeThroughLayers::possible(_surface);
  _surface.setSeeThrough(seeThrough);
  if (seeThrough) {
    _layers.apply(_surface);
  } else {
    _layers.clear();
  }
  if (_opened && wanted != _enteredTransparent) {
    // Changed while the clock shows: the window's own background follows.
    _enteredTransparent = wanted;
    services().windowManager->setBackgroundColour(wanted ? Colour{0, 0, 0, 0} : Colour{0, 0, 0, 1});
  }
}

}  // namespace nightdial
