#include "shell/composition_root.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>

#include "frame/services/login/login_backend_access.h"
#include "platform/gtk/gdk_screen_info.h"
#include "platform/gtk/gio_url_launcher.h"
#include "platform/gtk/gtk_wake_lock.h"
#include "platform/gtk/gtk_window_manager.h"
#include "platform/gtk/portal_desktop_brightness.h"
#include "platform/json_prefs_store.h"
#include "platform/services.h"
#include "platform/settings.h"
#include "shell/first_frame_gate.h"
#include "shell/login_module_loader.h"
#include "shell/login_services.h"

namespace nightdial {
namespace {

bool guarded(const char* component, const std::function<void()>& create) {
  try {
    create();
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Nightdial: %s could not be registered (%s); the app may not work as expected.\n", component,
                 e.what());
  } catch (...) {
    std::fprintf(stderr, "Nightdial: %s could not be registered; the app may not work as expected.\n", component);
  }
  return false;
}

// A first frame that never comes (a window that is never shown) does not
// keep the login from loading.
constexpr std::chrono::seconds kFirstFrameWait{10};

}  // namespace

bool composeServices(GtkApplication* application, GtkWindow* window) {
  Services set;
  bool complete = true;
  // RSA cryptography is a library the app calls directly, and this app
  // prints nothing: neither has a service to create. The secure store, the
  // HTTP clients and the OpenID Connect login belong to the login side's
  // module, which is opened only when a login is wanted.
  complete &= guarded("screen information", [&] { set.screens = std::make_shared<GdkScreenInfo>(); });
  complete &= guarded("URL launcher", [&] { set.urlLauncher = std::make_shared<GioUrlLauncher>(); });
  // Window management, with the window-to-front request (its focus).
  complete &= guarded("window management", [&] { set.windowManager = std::make_shared<GtkWindowManager>(window); });
  // The app's own: package information comes from the build, then the
  // application paths, the key-value store and the wake lock.
  // Without its folder the store still answers; it reports each failed write.
  guarded("application paths", [] { std::filesystem::create_directories(settings::dataDir()); });
  complete &= guarded("key-value preferences store",
                      [&] { set.prefs = std::make_shared<JsonPrefsStore>(settings::dataDir()); });
  complete &= guarded("wake lock", [&] { set.wakeLock = std::make_shared<GtkWakeLock>(application, window); });
  complete &= guarded("desktop brightness", [&] { set.brightness = std::make_shared<PortalDesktopBrightness>(); });
  if (!complete) return false;
  // The login side (OpenID Connect, the keyring, the HTTP clients) is a
  // module opened on first use, off the UI thread, and not before the
  // first frame: loading and relocating its dozen libraries would compete
  // with drawing it.
  complete &= guarded("OpenID Connect login", [&] {
    installLoginBackendLoader([services = makeLoginServices(set.urlLauncher, window)] {
      FirstFrameGate::wait(kFirstFrameWait);
      return loadLoginModule(appLibraryFolder() / kLoginModuleFileName, services);
    });
  });
  return complete && guarded("services", [&] { installServices(std::move(set)); });
}

}  // namespace nightdial
