#pragma once

#include <gtk/gtk.h>

namespace nightdial {

/// Registers the services that live in the app library (package information,
/// application paths, the key-value store, the URL launcher and the wake
/// lock), each on its own guard: a failure is reported and the rest still
/// register.
void registerAppServices(GtkApplication* application, GtkWindow* window);

}  // namespace nightdial
