#pragma once

#include <gtkmm/comboboxtext.h>

#include "app/models/clock_place.h"
#include "app/views/setting_row.h"
#include "frame/views/accessible_widgets.h"
#include "platform/notifier.h"

namespace nightdial {

/// The Display page's row that chooses where the desktop clock opens: a
/// drop-down list of the six places by their labels, in their order. The
/// selection always shows the shared clock choices' place; choosing an entry
/// sets it there.
class PlaceTile : public SettingRow {
 public:
  PlaceTile();

  Gtk::ComboBoxText& control() { return _places; }

  static constexpr const char* titleText = "Desktop clock place";
  static constexpr const char* subtitleText = "Where on the screen the desktop clock opens.";

 private:
  void _refresh();
  void _onChosen();

  // Reports the focus its inner button holds.
  AccessibleComboBoxText _places;
  bool _refreshing = false;
  Subscription _prefs;
};

}  // namespace nightdial
