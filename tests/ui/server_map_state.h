#pragma once

#include <gdk/gdk.h>

namespace nightdial::test {

/// Whether the X server shows `window` now: mapped, and so are all its
/// ancestors (a window manager's frame included). GTK counts a top-level
/// window as mapped as soon as it has asked for it; under a window manager
/// the server maps it only once the window manager has framed and placed
/// it. One round trip to the server.
bool viewableOnServer(GdkWindow* window);

}  // namespace nightdial::test
