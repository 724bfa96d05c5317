#pragma once

#include <gtk/gtk.h>

#include <functional>

namespace nightdial {

/// The app's view: the one widget the shell puts into its window. It runs the
/// app inside itself: once realised (and the shell's services registered) it
/// registers the app-side services, runs the entry point and builds the root,
/// then reports its first frame so the shell can show the window.

/// Creates the view; `entryArguments` (NULL-terminated, may be NULL) is copied.
GtkWidget* appViewNew(gchar** entryArguments);
void appViewSetBackgroundColour(GtkWidget* view, const GdkRGBA* colour);
/// `callback` runs once, when the app's first frame is ready.
void appViewConnectFirstFrame(GtkWidget* view, std::function<void()> callback);

}  // namespace nightdial
