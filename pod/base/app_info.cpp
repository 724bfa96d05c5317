#include "pod/base/app_info.h"

#include "platform/package_info.h"
#include "platform/utf8_case.h"

namespace nightdial {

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
  // Lower-cased by whole characters, so that names outside ASCII keep
  // their letters.
  std::string collapsed;
  bool pendingSpace = false;
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      pendingSpace = !collapsed.empty();
      continue;
    }
    if (pendingSpace) collapsed.push_back('_');
    pendingSpace = false;
    collapsed.push_back(c);
  }
  return utf8ToLower(collapsed);
}

}  // namespace nightdial
