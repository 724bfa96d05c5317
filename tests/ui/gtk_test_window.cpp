#include "tests/ui/gtk_test_window.h"

#include <gtkmm/main.h>
// After gtkmm: Xlib defines macros that would break gdkmm's headers.
#include <gdk/gdkx.h>

namespace nightdial::test {

unsigned long xidOf(GdkWindow* window) { return window ? gdk_x11_window_get_xid(window) : 0; }

void initGtkmm() {
  static const bool done = [] {
    Gtk::Main::init_gtkmm_internals();
    return true;
  }();
  (void)done;
}

}  // namespace nightdial::test
