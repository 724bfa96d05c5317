#include "tests/ui/server_map_state.h"

// Xlib last: its macros break the headers of gdkmm and friends.
#include <gdk/gdkx.h>

namespace nightdial::test {

bool viewableOnServer(GdkWindow* window) {
  if (!window || !GDK_IS_X11_WINDOW(window)) return false;
  XWindowAttributes attributes{};
  GdkDisplay* display = gdk_window_get_display(window);
  gdk_x11_display_error_trap_push(display);
  const Status ok = XGetWindowAttributes(GDK_DISPLAY_XDISPLAY(display), gdk_x11_window_get_xid(window), &attributes);
  const bool failed = gdk_x11_display_error_trap_pop(display) != 0;
  return ok && !failed && attributes.map_state == IsViewable;
}

}  // namespace nightdial::test
