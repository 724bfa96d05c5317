#include "app/home.h"

#include "app/screens/clock_screen.h"

namespace nightdial {

Home::Home() {
  auto* clock = Gtk::manage(new ClockScreen());
  _box.pack_start(*clock, Gtk::PACK_EXPAND_WIDGET);
  _box.show_all();
}

Home::~Home() = default;

void Home::onShown() {
  if (_shownOnce) return;
  _shownOnce = true;
  _reopenDesktopClock();
}

void Home::_reopenDesktopClock() {}

}  // namespace nightdial
