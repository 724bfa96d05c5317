#include "app/views/place_tile.h"

#include <atkmm/object.h>

#include <algorithm>
#include <string>

#include "app/services/clock_prefs.h"

namespace nightdial {

PlaceTile::PlaceTile() : SettingRow(titleText, subtitleText) {
  for (ClockPlace place : allClockPlaces) _places.append(std::string(name(place)), std::string(label(place)));
  _places.get_accessible()->set_name(titleText);
  // The keyboard focus sits on the drop-down's own inner button, which GTK
  // exposes to screen readers as a nameless toggle button (and makes anew
  // when the theme changes): as it takes the focus it is named and
  // announced as the drop-down it is.
  _places.signal_set_focus_child().connect([](Gtk::Widget* inner) {
    GtkWidget* widget = inner ? inner->gobj() : nullptr;
    while (widget && GTK_IS_CONTAINER(widget) && !GTK_IS_TOGGLE_BUTTON(widget)) {
      widget = gtk_container_get_focus_child(GTK_CONTAINER(widget));
    }
    if (widget == nullptr || !GTK_IS_TOGGLE_BUTTON(widget)) return;
    AtkObject* accessible = gtk_widget_get_accessible(widget);
    atk_object_set_name(accessible, titleText);
    atk_object_set_role(accessible, ATK_ROLE_COMBO_BOX);
  });
  _places.signal_changed().connect(sigc::mem_fun(*this, &PlaceTile::_onChosen));
  setControl(_places);
  _prefs = clockPrefs().listen([this] { _refresh(); });
  _refresh();
}

void PlaceTile::_onChosen() {
  if (_refreshing) return;
  const int row = _places.get_active_row_number();
  if (row < 0 || row >= static_cast<int>(allClockPlaces.size())) return;
  clockPrefs().setPlace(allClockPlaces[static_cast<std::size_t>(row)]);
}

void PlaceTile::_refresh() {
  const auto at = std::find(allClockPlaces.begin(), allClockPlaces.end(), clockPrefs().place());
  _refreshing = true;
  _places.set_active(static_cast<int>(at - allClockPlaces.begin()));
  _refreshing = false;
}

}  // namespace nightdial
