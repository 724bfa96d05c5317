#include "frame/views/selectable_label.h"

#include <gtkmm/label.h>

namespace nightdial {

void makeSelectable(Gtk::Label& label) {
  label.set_selectable(true);
  label.signal_focus_out_event().connect(
      [&label](GdkEventFocus*) {
        label.select_region(0, 0);
        return false;
      },
      false);
}

}  // namespace nightdial
