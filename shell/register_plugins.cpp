#include "shell/register_plugins.h"

#include <memory>

#include "platform/gtk/gdk_screen_info.h"
#include "platform/gtk/gio_url_launcher.h"
#include "platform/gtk/gtk_window_manager.h"
#include "platform/services.h"

void register_plugins(GtkApplication* application, GtkWindow* window, GtkWidget* view) {
  (void)application;
  (void)view;
  auto& services = nightdial::services();
  // 1. RSA cryptography: a library the app calls directly; nothing to create.
  // 2. Secure storage: joins with the keyring-backed store.
  // 3. OpenID Connect login: joins with the login.
  // 4. Printing: this app prints nothing.
  // 5. Screen information.
  services.screens = std::make_shared<nightdial::GdkScreenInfo>();
  // 6. URL launcher.
  services.urlLauncher = std::make_shared<nightdial::GioUrlLauncher>();
  // 7. Window management, and 8. window-to-front (its focus request).
  services.windowManager = std::make_shared<nightdial::GtkWindowManager>(window);
}
