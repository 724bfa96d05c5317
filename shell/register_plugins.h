#pragma once

#include <gtk/gtk.h>

/// Creates the platform services that stand on the window (screens, URL
/// launcher, window manager) and hands them to the app through services().
void register_plugins(GtkApplication* application, GtkWindow* window, GtkWidget* view);
