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
  // The monitors and their work areas.
  services.screens = std::make_shared<nightdial::GdkScreenInfo>();
  // Opens links with the desktop's default handler.
  services.urlLauncher = std::make_shared<nightdial::GioUrlLauncher>();
  // Moves, sizes and decorates the one window, and brings it to the front.
  services.windowManager = std::make_shared<nightdial::GtkWindowManager>(window);
}
