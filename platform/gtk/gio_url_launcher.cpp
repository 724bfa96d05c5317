#include "platform/gtk/gio_url_launcher.h"

#include <gio/gio.h>

#include <algorithm>

#include "platform/log.h"

namespace nightdial {

namespace {

std::string schemeOf(const std::string& url) {
  gchar* scheme = g_uri_parse_scheme(url.c_str());
  if (!scheme) return {};
  std::string out(scheme);
  g_free(scheme);
  return out;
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
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
    debugLog("GioUrlLauncher", std::string("launch: ") + (error ? error->message : "no handler"));
    if (error) g_error_free(error);
    return false;
  }
  return true;
}

}  // namespace nightdial
