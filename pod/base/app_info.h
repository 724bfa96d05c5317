#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace nightdial {

/// Read-only facts about the running app, from the platform's package
/// information.
class AppInfo {
 public:
  AppInfo(std::string name, std::string version);

  /// The running app's facts, computed on first use and kept for the
  /// process.
  static const AppInfo& current();

  /// The application name.
  const std::string& name() const { return _name; }
  /// The version text.
  const std::string& version() const { return _version; }
  /// `name` trimmed, lower-cased, every run of white space replaced by "_".
  const std::string& canonicalName() const { return _canonicalName; }

  /// The pair (name, version).
  std::pair<std::string, std::string> getAppNameVersion() const { return {_name, _version}; }

  /// The canonical form of any application name (see canonicalName).
  static std::string canonicalise(std::string_view name);

 private:
  std::string _name;
  std::string _version;
  std::string _canonicalName;
};

}  // namespace nightdial
