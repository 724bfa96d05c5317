#pragma once

#include <gtk/gtk.h>

namespace nightdial {

/// The program's composition root: creates every platform service once, for
/// `application` and its one `window`, in a fixed order, and installs the
/// complete set for the app. Each service is created on its own guard: a
/// failure is reported, naming the component, and the rest are still
/// created. Answers whether the set is complete; when it is not, nothing is
/// installed and the app cannot start.
bool composeServices(GtkApplication* application, GtkWindow* window);

}  // namespace nightdial
