#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "auth/session/login_backend.h"
#include "platform/url_launcher.h"

namespace nightdial {

/// What the program hands the login side: `openUrl` opens the URL with
/// `launcher` and `bringWindowToFront` presents `window`, each on the main
/// loop, whichever thread calls them. `openUrl` waits for the launcher's
/// answer (false when the main loop does not run it in time);
/// `bringWindowToFront` does not wait, and does nothing once the window is
/// gone.
LoginBackendServices makeLoginServices(std::shared_ptr<UrlLauncher> launcher, GtkWindow* window);

}  // namespace nightdial
