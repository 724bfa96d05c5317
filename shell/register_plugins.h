#pragma once

#include <gtk/gtk.h>

/// Creates the platform services the app talks to, in their fixed order, and
/// hands them to the app through its service registry.
void register_plugins(GtkApplication* application, GtkWindow* window, GtkWidget* view);
