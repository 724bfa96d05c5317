#include "app/main.h"

#include <gtkmm.h>

#include "app/app.h"
#include "app/app_view_widget.h"
#include "app/constants/app_constants.h"
#include "app/constants/assets.h"
#include "frame/views/initial_setup/initial_setup_hook.h"
#include "frame/views/security_key/security_key_hooks.h"
#include "frame/services/solid_window_size.h"
#include "frame/views/preferences_reset_notice.h"
#include "app/services/clock_prefs.h"
#include "platform/log.h"
#include "platform/prefs_store.h"
#include "platform/services.h"
#include "platform/start_timing.h"
#include "pod/keys/solid_security_key_central_manager.h"

namespace nightdial {

void runEntryPoint(AppViewWidget& view, std::function<void()> onFirstFrame) {
  auto* toplevel = dynamic_cast<Gtk::Window*>(view.get_toplevel());
  GtkWindow* window = toplevel ? toplevel->gobj() : nullptr;
  logStartStage("entry");

  // The toolkit binding is ready (the shell set up GTK and gtkmm) and the
  // shell created every service, the window manager among them. The clock
  // choices load first, so that the first frame never shows the defaults
  // when stored ones exist.
  clockPrefs().load();
  logStartStage("prefs");
  // The security key's place in the frame: the login flow's key prompt and
  // the check behind the key status.
  SolidSecurityKeyCentralManager::instance();
  installSecurityKeyHooks();
  // The set-up wizard the login flow opens for a Pod that lacks some of the
  // app's folders or files.
  installInitialSetupScreen();
  if (window) {
    // The window's icon for the task bar and the window switcher. It is set
    // before the window is shown: a window shown without one gets GTK's
    // fallback icon from the icon theme, whose SVG loader alone adds some
    // 6 MB to the process.
    if (GdkPixbuf* icon = gdk_pixbuf_new_from_resource(appIconResource, nullptr)) {
      gtk_window_set_icon(window, icon);
      g_object_unref(icon);
    }
  }
  // Then the window at its remembered size, titled with the app's title,
  // and the root, before the window's first paint.
  view.keepSizeObserver(SolidWindowSize::show(appTitle, [&view, onFirstFrame = std::move(onFirstFrame)] {
    logStartStage("shown");
    view.setRoot(App::build());
    logStartStage("root");
    if (onFirstFrame) onFirstFrame();
    // Stored settings that could not be used were set aside at the start:
    // the user is told once, over the window, where the damaged copy is.
    if (const auto& prefs = services().prefs) {
      if (auto notice = prefs->resetNotice()) {
        if (auto* top = dynamic_cast<Gtk::Window*>(view.get_toplevel())) showPreferencesResetNotice(*top, *notice);
      }
    }
  }));
}

}  // namespace nightdial
