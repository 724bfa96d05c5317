#include "shell/login_services.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <chrono>
#include <future>
#include <string>

#include "platform/async.h"

namespace nightdial {
namespace {

// How long a call from the login side waits for the main loop to open a
// URL; the launcher only starts a program, so this is generous.
constexpr auto kOpenUrlWait = std::chrono::seconds(30);

// Brings `window` to the front with the X server's present time, which a
// window manager's focus-stealing prevention accepts where a zero time
// would be ignored. Main loop only.
void presentWindow(GtkWindow* window) {
  guint32 time = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
  GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
  if (gdkWindow != nullptr && GDK_IS_X11_WINDOW(gdkWindow)) time = gdk_x11_get_server_time(gdkWindow);
#endif
  gtk_window_present_with_time(window, time);
}

}  // namespace

LoginBackendServices makeLoginServices(std::shared_ptr<UrlLauncher> launcher, GtkWindow* window) {
  // The window may be gone by the time the browser sends the user back.
  auto windowRef = std::shared_ptr<GWeakRef>(new GWeakRef, [](GWeakRef* ref) {
    g_weak_ref_clear(ref);
    delete ref;
  });
  g_weak_ref_init(windowRef.get(), window);
  LoginBackendServices out;
  out.openUrl = [launcher](const std::string& url) {
    auto answer = std::make_shared<std::promise<bool>>();
    auto future = answer->get_future();
    postToMain([launcher, url, answer] {
      try {
        answer->set_value(launcher->launch(url));
      } catch (...) {
        answer->set_value(false);
      }
    });
    // The main loop may have stopped (the app is quitting): no browser then.
    return future.wait_for(kOpenUrlWait) == std::future_status::ready && future.get();
  };
  out.bringWindowToFront = [windowRef] {
    postToMain([windowRef] {
      if (auto* object = g_weak_ref_get(windowRef.get())) {
        presentWindow(GTK_WINDOW(object));
        g_object_unref(object);
      }
    });
  };
  return out;
}

}  // namespace nightdial
