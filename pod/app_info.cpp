#include "pod/app_info.h"

#include <glib.h>

#include "platform/package_info.h"

namespace nightdial {

// The canonical name is read from the member, as the parameter has been moved from; _name must
// stay declared before _canonicalName.
AppInfo::AppInfo(std::string name, std::string version)
    : _name(std::move(name)), _version(std::move(version)), _canonicalName(canonicalise(_name)) {}

const AppInfo& AppInfo::current() {
  static const AppInfo info = [] {
    const PackageInfo package = packageInfo();
    return AppInfo(package.appName, package.version);
  }();
  return info;
}

std::string AppInfo::canonicalise(std::string_view name) {
  // Lower-casing goes through GLib so that names outside ASCII keep their
  // letters (g_utf8_strdown works on whole characters).
  std::string collapsed;
  bool pendingSpace = false;
  for (char c : name) {
    if (g_ascii_isspace(c)) {
      pendingSpace = !collapsed.empty();
      continue;
    }
    if (pendingSpace) collapsed.push_back('_');
    pendingSpace = false;
    collapsed.push_back(c);
  }
  gchar* lower = g_utf8_strdown(collapsed.c_str(), static_cast<gssize>(collapsed.size()));
  std::string out(lower ? lower : collapsed.c_str());
  g_free(lower);
  return out;
}

}  // namespace nightdial
