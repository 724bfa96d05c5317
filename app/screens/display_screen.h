#pragma once

#include <gtkmm/box.h>

#include <array>
#include <memory>
#include <vector>

#include "app/models/clock_option.h"
#include "app/views/centred_column.h"
#include "app/views/focus_in_view_scroller.h"
#include "app/views/option_switch.h"
#include "app/views/place_tile.h"

namespace nightdial {

/// The Display page, laid out as a settings page: a scrolling column, 16 in
/// from the sides and the top, centred and at most `contentWidth` wide,
/// holding two boxed lists: the switches of the clock's own choices, then
/// those of the desktop clock with its place. The rows keep the choices'
/// order. Every row follows the shared clock choices itself, so the page
/// holds no state of its own. The focused row stays in view as the page
/// changes size.
class DisplayScreen : public FocusInViewScroller {
 public:
  DisplayScreen();
  ~DisplayScreen() override;
  DisplayScreen(const DisplayScreen&) = delete;
  DisplayScreen& operator=(const DisplayScreen&) = delete;

  /// The row of `option`.
  OptionSwitch& optionSwitch(ClockOption option);
  PlaceTile& placeTile() { return *_place; }
  /// The rows in the order shown: the eight switches, then the place.
  std::vector<Gtk::Widget*> rows();
  /// The two boxed lists: the clock's rows, then the desktop clock's.
  Gtk::Box& clockGroup() { return _clockGroup; }
  Gtk::Box& desktopGroup() { return _desktopGroup; }

  static constexpr int margin = 16;
  /// Room between the last list and whatever lies below the page.
  static constexpr int bottomMargin = 24;
  /// The widest the lists get, as a settings page's column.
  static constexpr int contentWidth = 640;
  /// Space between the two lists.
  static constexpr int groupSpacing = 24;

 private:
  void addRow(Gtk::Box& group, Gtk::Widget& row);

  CentredColumn _column{contentWidth + 2 * margin};
  Gtk::Box _groups{Gtk::ORIENTATION_VERTICAL, groupSpacing};
  Gtk::Box _clockGroup{Gtk::ORIENTATION_VERTICAL};
  Gtk::Box _desktopGroup{Gtk::ORIENTATION_VERTICAL};
  std::array<std::unique_ptr<OptionSwitch>, allClockOptions.size()> _switches;
  std::unique_ptr<PlaceTile> _place;
};

}  // namespace nightdial
