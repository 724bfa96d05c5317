#include "platform/gtk/gio_url_launcher.h"

#include <gio/gio.h>

#include <algorithm>
#include <vector>

#include "platform/log.h"
#include "platform/login_settings.h"

namespace nightdial {

namespace {

std::string schemeOf(const std::string& url) {
  gchar* scheme = g_uri_parse_scheme(url.c_str());
  if (!scheme) return {};
  std::string out(scheme);
  g_free(scheme);
  return out;
}

bool isWebAddress(const std::string& url) {
  const std::string scheme = schemeOf(url);
  return scheme == "http" || scheme == "https";
}

// Runs the browser command of the settings with `url` appended as one more
// argument. The command is the user's own setting and is split into words
// the way a shell would quote them, but no shell ever runs: the address is
// one argv entry and nothing in it can change what is run.
bool runBrowserCommand(const std::string& command, const std::string& url) {
  gchar** words = nullptr;
  GError* error = nullptr;
  if (!g_shell_parse_argv(command.c_str(), nullptr, &words, &error)) {
    debugLog("GioUrlLauncher", std::string("launch: NIGHTDIAL_BROWSER is not a usable command: ") + error->message);
    g_error_free(error);
    return false;
  }
  std::vector<gchar*> argv(words, words + g_strv_length(words));
  argv.push_back(const_cast<gchar*>(url.c_str()));
  argv.push_back(nullptr);
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib leaves no child behind to reap.
  const gboolean started = g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                                         nullptr, &error);
  g_strfreev(words);
  if (!started) {
    debugLog("GioUrlLauncher", std::string("launch: the browser command did not start: ") + error->message);
    g_error_free(error);
    return false;
  }
  return true;
}

}  // namespace

bool GioUrlLauncher::acceptable(const std::string& url) {
  // Control characters (line breaks, escapes, NUL) have no place in an
  // address and could confuse the handler that receives it.
  const bool control = std::any_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
  return !control && !schemeOf(url).empty();
}

bool GioUrlLauncher::canLaunch(const std::string& url) const {
  if (!acceptable(url)) return false;
  if (isWebAddress(url) && !settings::browserCommand().empty()) return true;
  GAppInfo* handler = g_app_info_get_default_for_uri_scheme(schemeOf(url).c_str());
  if (!handler) return false;
  g_object_unref(handler);
  return true;
}

bool GioUrlLauncher::launch(const std::string& url) {
  if (!acceptable(url)) {
    debugLog("GioUrlLauncher", "launch: refused an address without a scheme or with control characters");
    return false;
  }
  if (const std::string browser = settings::browserCommand(); !browser.empty() && isWebAddress(url))
    return runBrowserCommand(browser, url);
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    debugLog("GioUrlLauncher", std::string("launch: ") + (error ? error->message : "no handler"));
    if (error) g_error_free(error);
    return false;
  }
  return true;
}

}  // namespace nightdial
