/*
 * Fills the app's slots in the shared services() object, one guarded step after another. The data
 * directory is created before the preferences store is built on that same path, so keep those two
 * steps in this order.
 */
#include "app/app_services.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/gtk/gio_url_launcher.h"
#include "platform/gtk/gtk_wake_lock.h"
#include "platform/json_prefs_store.h"
#include "platform/services.h"
#include "platform/settings.h"

namespace nightdial {
namespace {

// Runs the step at once, before returning, so the lambdas may capture the caller's locals by
// reference. If building a service throws, the assignment is never reached and its slot stays as
// it was.
void guarded(const char* component, const std::function<void()>& registration) {
  try {
    registration();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Nightdial: %s could not be registered (%s); the app may not work as expected.\n", component,
                 e.what());
  } catch (...) {
    std::fprintf(stderr, "Nightdial: %s could not be registered; the app may not work as expected.\n", component);
  }
}

}  // namespace

void registerAppServices(GtkApplication* application, GtkWindow* window) {
  auto& s = services();
  // File picker, OpenID Connect client and sharing join with the features
  // that use them.
  guarded("package information", [] { /* from the build; nothing to create */ });
  guarded("application paths", [] { std::filesystem::create_directories(settings::dataDir()); });
  guarded("key-value preferences store",
          [&] { s.prefs = std::make_shared<JsonPrefsStore>(settings::dataDir()); });
  guarded("URL launcher", [&] {
    // A launcher that is already set is kept; the store and the wake lock are built anew on each
    // call.
    if (!s.urlLauncher) s.urlLauncher = std::make_shared<GioUrlLauncher>();
  });
  guarded("wake lock", [&] { s.wakeLock = std::make_shared<GtkWakeLock>(application, window); });
}

}  // namespace nightdial
