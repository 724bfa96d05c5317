#include "app/main.h"

#include <gtkmm.h>

#include "app/app.h"
#include "app/app_services.h"
#include "app/app_view_widget.h"
#include "app/services/clock_prefs.h"
#include "platform/log.h"
#include "platform/services.h"

namespace nightdial {

bool runEntryPoint(AppViewWidget& view) {
  auto* toplevel = dynamic_cast<Gtk::Window*>(view.get_toplevel());
  GtkWindow* window = toplevel ? toplevel->gobj() : nullptr;
  GtkApplication* application = window ? gtk_window_get_application(window) : nullptr;
  registerAppServices(application, window);

  // 1. The toolkit binding is ready: the shell set up GTK and gtkmm.
  // 2. The security-key manager joins with the Pod's keys.
  // 3. The clock choices, so that the first frame never shows the defaults
  //    when stored ones exist.
  if (!services().prefs) {
    debugLog("main", "no preferences store; start stopped");
    return false;
  }
  clockPrefs().load();
  // 4. The window manager was created by the shell.
  if (!services().windowManager) {
    debugLog("main", "no window manager; start stopped");
    return false;
  }
  // 5. The window keeps the shell's title and default size until the
  //    window-size memory joins.
  // 6. The root.
  view.setRoot(App::build());
  return true;
}

}  // namespace nightdial
