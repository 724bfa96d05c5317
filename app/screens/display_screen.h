#pragma once

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <array>
#include <memory>

#include "app/models/clock_option.h"
#include "app/views/option_switch.h"
#include "app/views/place_tile.h"

namespace nightdial {

/// The Display page: a scrolling list, 16 in from every side, of one switch
/// row for each clock choice in their order, then the desktop clock's place.
/// Every row follows the shared clock choices itself, so the page holds no
/// state of its own.
class DisplayScreen : public Gtk::ScrolledWindow {
 public:
  DisplayScreen();
  ~DisplayScreen() override;
  DisplayScreen(const DisplayScreen&) = delete;
  DisplayScreen& operator=(const DisplayScreen&) = delete;

  /// The row of `option`.
  OptionSwitch& optionSwitch(ClockOption option);
  PlaceTile& placeTile() { return *_place; }

  static constexpr int margin = 16;

 private:
  Gtk::Box _list{Gtk::ORIENTATION_VERTICAL};
  std::array<std::unique_ptr<OptionSwitch>, allClockOptions.size()> _switches;
  std::unique_ptr<PlaceTile> _place;
};

}  // namespace nightdial
