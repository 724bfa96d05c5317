#include "app/screens/display_screen.h"

#include <atkmm/object.h>

namespace nightdial {

DisplayScreen::DisplayScreen() {
  set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  set_hexpand(true);
  set_vexpand(true);
  get_accessible()->set_name("Display");

  _list.set_margin_start(margin);
  _list.set_margin_end(margin);
  _list.set_margin_top(margin);
  _list.set_margin_bottom(margin);
  for (ClockOption option : allClockOptions) {
    auto& row = _switches.at(static_cast<std::size_t>(option));
    row = std::make_unique<OptionSwitch>(option);
    _list.pack_start(*row, Gtk::PACK_SHRINK);
  }
  _place = std::make_unique<PlaceTile>();
  _list.pack_start(*_place, Gtk::PACK_SHRINK);
  // Moving the focus with Tab scrolls the focused row into view.
  _list.set_focus_vadjustment(get_vadjustment());
  add(_list);
  show_all();
}

DisplayScreen::~DisplayScreen() {
  // The rows are owned here, not by the list: they leave it before they go.
  for (auto& row : _switches) _list.remove(*row);
  _list.remove(*_place);
}

OptionSwitch& DisplayScreen::optionSwitch(ClockOption option) {
  return *_switches.at(static_cast<std::size_t>(option));
}

}  // namespace nightdial
