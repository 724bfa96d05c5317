#include "app/app.h"

#include "app/screens/clock_screen.h"

namespace nightdial {

Gtk::Widget* App::build() {
  // The themed root, the login screen and Home join here as they land; the
  // root shows the Clock page meanwhile.
  return Gtk::manage(new ClockScreen());
}

}  // namespace nightdial
